#include "core/query/relevance.h"

#include <algorithm>

#include "core/query/editorial.h"
#include "core/query/search_text.h"

namespace quv::core {

namespace {

std::uint32_t points_for(const FoldedItem& item, const SearchTerm& search_term)
{
    std::string_view term = search_term.text;
    if (item.name == term)
        return term_points::exact_name;
    if (item.name.starts_with(term))
        return term_points::name_prefix;
    if (word_start_match(item.name, term))
        return term_points::name_word;
    if (word_start_match(item.repo_author, term))
        return term_points::repo_author;
    if (std::ranges::any_of(item.tags, [&](const std::string& tag) { return word_start_match(tag, term); }))
        return term_points::tag;
    if (word_start_match(item.details, term))
        return term_points::details;
    if (item.pick && word_start_match(*item.pick, term))
        return term_points::pick;
    return 0;
}

// Eleven bits of a byte pair.
unsigned pair_bit(unsigned char first, unsigned char second)
{
    return ((first * 0x9E3779B1u) ^ (second * 0x85EBCA77u)) >> 21;
}

template<typename Visit> void for_each_pair_bit(std::string_view text, Visit visit)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
        visit(pair_bit(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])));
}

} // namespace

TermPairs::TermPairs(std::string_view term)
{
    for_each_pair_bit(term, [&](unsigned bit) {
        auto word = static_cast<std::uint16_t>(bit / 64);
        auto mask = std::uint64_t(1) << (bit % 64);
        auto found = std::ranges::find(m_words, word, &std::pair<std::uint16_t, std::uint64_t>::first);
        if (found == m_words.end())
            m_words.emplace_back(word, mask);
        else
            found->second |= mask;
    });
}

void PairSignature::add(std::string_view text)
{
    for_each_pair_bit(text, [&](unsigned bit) { m_bits[bit / 64] |= std::uint64_t(1) << (bit % 64); });
}

bool PairSignature::may_contain(const TermPairs& term) const
{
    for (auto [word, mask] : term.m_words) {
        if ((m_bits[word] & mask) != mask)
            return false;
    }
    return true;
}

std::vector<SearchTerm> prepare_terms(std::span<const std::string> terms)
{
    std::vector<SearchTerm> prepared;
    for (const auto& term : terms)
        prepared.push_back({ term, TermPairs(term) });
    // The score is a sum and any term that misses ends it, so the longer
    // terms, which miss more often, go first; the answer is the same.
    std::ranges::stable_sort(
        prepared, [](const SearchTerm& a, const SearchTerm& b) { return a.text.size() > b.text.size(); });
    return prepared;
}

void fold_texts(const Item& item, FoldedItem& out)
{
    fold_for_search_into({ item.name }, out.name);
    fold_for_search_into({ item.repo, item.author }, out.repo_author);
    out.tags.resize(item.tags.size());
    for (size_t i = 0; i < item.tags.size(); ++i)
        fold_for_search_into({ item.tags[i] }, out.tags[i]);
    fold_for_search_into({ item.description, editorial_summary(item.repo, item.name).value_or("") }, out.details);
    if (item.pick) {
        const auto& pick = *item.pick;
        fold_for_search_into({ pick.summary.en, pick.summary.tr, pick.pitch.tr, pick.about.tr.what },
            out.pick.emplace());
    } else {
        out.pick.reset();
    }
}

FoldedItem fold_item(const Item& item)
{
    FoldedItem folded;
    fold_texts(item, folded);
    for (const std::string* text : { &folded.name, &folded.repo_author, &folded.details })
        folded.pairs.add(*text);
    for (const auto& tag : folded.tags)
        folded.pairs.add(tag);
    if (folded.pick)
        folded.pairs.add(*folded.pick);
    return folded;
}

std::uint32_t relevance(const Item& item, std::span<const std::string> terms)
{
    if (terms.empty())
        return 0;
    FoldedItem folded;
    fold_texts(item, folded);
    return relevance_of_texts(folded, prepare_terms(terms));
}

std::uint32_t relevance(const FoldedItem& item, std::span<const SearchTerm> terms)
{
    // A term with a missing pair earns nothing anyway; the signature only
    // spares the search through the texts.
    for (const auto& term : terms) {
        if (!item.pairs.may_contain(term.pairs))
            return 0;
    }
    return relevance_of_texts(item, terms);
}

std::uint32_t relevance_of_texts(const FoldedItem& item, std::span<const SearchTerm> terms)
{
    std::uint32_t score = 0;
    for (const auto& term : terms) {
        auto points = points_for(item, term);
        if (points == 0)
            return 0;
        score += points;
    }
    return score;
}

} // namespace quv::core
