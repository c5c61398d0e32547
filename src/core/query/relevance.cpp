/*
 * Scores how well an item answers a list of search terms, either from texts folded in advance or
 * by reading the item's own texts and folding them only when needed. Both routes end in the same
 * scoring template, which asks its questions through a small adapter, so they rank items alike. A
 * signature of byte pairs lets the folded route reject most misses early, while the scanning route
 * saves work by remembering what it has learnt about each text of the current item.
 */
#include "core/query/relevance.h"

#include <algorithm>

#include "core/query/editorial.h"
#include "core/query/search_text.h"
#include "util/text/unicode.h"

namespace quv::core {

namespace {

// The scoring order, over the folded texts of the index or the texts a scan
// reads in place.
template<typename Texts> std::uint32_t points_for(Texts& item, std::string_view term)
{
    // The first place that matches decides, so a term found in both name and tags earns the name's
    // points only. Moving a test changes the scores.
    if (item.name_equals(term))
        return term_points::exact_name;
    if (item.name_starts_with(term))
        return term_points::name_prefix;
    if (item.name_word(term))
        return term_points::name_word;
    if (item.repo_author_word(term))
        return term_points::repo_author;
    if (item.tag_word(term))
        return term_points::tag;
    if (item.details_word(term))
        return term_points::details;
    if (item.pick_word(term))
        return term_points::pick;
    return 0;
}

// Every term must match somewhere: one miss makes the whole score 0, which run_query treats as
// excluded. No terms also give 0, so callers handle an empty search themselves.
template<typename Texts> std::uint32_t score_terms(Texts& item, std::span<const SearchTerm> terms)
{
    std::uint32_t score = 0;
    for (const auto& term : terms) {
        auto points = points_for(item, term.text);
        if (points == 0)
            return 0;
        score += points;
    }
    return score;
}

// Answers the scoring questions from a FoldedItem it only refers to, which must outlive it.
class FoldedTexts {
public:
    explicit FoldedTexts(const FoldedItem& item)
        : m_item(item)
    {
    }

    bool name_equals(std::string_view term) const { return m_item.name == term; }
    bool name_starts_with(std::string_view term) const { return m_item.name.starts_with(term); }
    bool name_word(std::string_view term) const { return word_start_match(m_item.name, term); }
    bool repo_author_word(std::string_view term) const { return word_start_match(m_item.repo_author, term); }
    bool tag_word(std::string_view term) const
    {
        return std::ranges::any_of(m_item.tags, [&](const std::string& tag) { return word_start_match(tag, term); });
    }
    bool details_word(std::string_view term) const { return word_start_match(m_item.details, term); }
    bool pick_word(std::string_view term) const { return m_item.pick && word_start_match(*m_item.pick, term); }

private:
    const FoldedItem& m_item;
};

// Eleven bits of a byte pair.
unsigned pair_bit(unsigned char first, unsigned char second)
{
    // Shifting a 32-bit value right by 21 leaves 0 to 2047, one bit number in 32 words of 64 bits.
    // Different pairs may share a bit.
    return ((first * 0x9E3779B1u) ^ (second * 0x85EBCA77u)) >> 21;
}

template<typename Visit> void for_each_pair_bit(std::string_view text, Visit visit)
{
    // Comparing i + 1 with the size keeps an empty text from wrapping below zero; texts of one
    // byte yield no pair.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        visit(pair_bit(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])));
}

} // namespace

// Folding texts joined by single spaces and searching the whole is the same
// as searching each text folded alone: a term holds no white space, so no
// occurrence spans a joint, and a word starts at the start of every text.
class ScannedItem {
public:
    explicit ScannedItem(ItemScanner& scanner)
        : m_scanner(scanner)
    {
    }

    bool name_equals(std::string_view term) { return m_scanner.m_name.equals(term); }
    bool name_starts_with(std::string_view term) { return m_scanner.m_name.starts_with(term); }
    bool name_word(std::string_view term) { return m_scanner.m_name.word_start_match(term); }
    bool repo_author_word(std::string_view term)
    {
        return m_scanner.m_repo.word_start_match(term) || m_scanner.m_author.word_start_match(term);
    }
    bool tag_word(std::string_view term)
    {
        return std::ranges::any_of(
            m_scanner.m_tags, [&](ItemScanner::ScannedText& tag) { return tag.word_start_match(term); });
    }
    bool details_word(std::string_view term)
    {
        if (m_scanner.m_description.word_start_match(term))
            return true;
        // The summary is looked up only once a term gets past the description, and at most once
        // per item, since several terms may come this far.
        if (!m_scanner.m_summary_read) {
            const auto& item = *m_scanner.m_item;
            m_scanner.m_summary.reset(editorial_summary(item.repo, item.name).value_or(""));
            m_scanner.m_summary_read = true;
        }
        return m_scanner.m_summary.word_start_match(term);
    }
    bool pick_word(std::string_view term)
    {
        // Without a pick, m_pick may still hold the texts of an earlier item, so this test must
        // come first.
        return m_scanner.m_item->pick
            && std::ranges::any_of(
                m_scanner.m_pick, [&](ItemScanner::ScannedText& text) { return text.word_start_match(term); });
    }

private:
    ItemScanner& m_scanner;
};

// Keeps a view, not a copy. m_folded may still hold the previous text, and only the state tells
// whether it may be read.
void ItemScanner::ScannedText::reset(std::string_view raw)
{
    m_raw = raw;
    m_state = State::unread;
}

// A text goes from unread to ascii, which is final, or to unfolded and later folded. Calling this
// again changes nothing.
void ItemScanner::ScannedText::classify()
{
    if (m_state == State::unread)
        m_state = util::text::is_ascii(m_raw) ? State::ascii : State::unfolded;
}

void ItemScanner::ScannedText::fold()
{
    if (m_state != State::unfolded)
        return;
    fold_for_search_into({ m_raw }, m_folded);
    m_state = State::folded;
}

bool ItemScanner::ScannedText::equals(std::string_view term)
{
    classify();
    // ASCII texts are compared in place, never folded; equal length plus a matching start means
    // the whole text matches.
    if (m_state == State::ascii)
        return m_raw.size() == term.size() && starts_with_ascii(m_raw, term);
    fold();
    return m_folded == term;
}

bool ItemScanner::ScannedText::starts_with(std::string_view term)
{
    classify();
    if (m_state == State::ascii)
        return starts_with_ascii(m_raw, term);
    fold();
    return m_folded.starts_with(term);
}

bool ItemScanner::ScannedText::word_start_match(std::string_view term)
{
    classify();
    if (m_state == State::ascii)
        return word_start_match_ascii(m_raw, term);
    // Most long texts with a few characters outside ASCII (a dash, a quote
    // mark, an emoji) never hold the term; they are not folded for it.
    if (m_state == State::unfolded && util::text::is_ascii(term) && !may_occur_folded(m_raw, term))
        return false;
    fold();
    return core::word_start_match(m_folded, term);
}

// Points the scanner at one item and resets its texts, so a scanner can be reused from item to
// item but serves one call at a time. The item is borrowed for the call.
std::uint32_t ItemScanner::relevance(const Item& item, std::span<const SearchTerm> terms)
{
    m_item = &item;
    m_name.reset(item.name);
    m_repo.reset(item.repo);
    m_author.reset(item.author);
    m_tags.resize(item.tags.size());
    for (size_t i = 0; i < item.tags.size(); ++i)
        m_tags[i].reset(item.tags[i]);
    m_description.reset(item.description);
    // Clearing the flag is enough to drop the last item's summary; details_word fills it in again
    // on demand.
    m_summary_read = false;
    if (item.pick) {
        const auto& pick = *item.pick;
        m_pick[0].reset(pick.summary.en);
        m_pick[1].reset(pick.summary.tr);
        m_pick[2].reset(pick.pitch.tr);
        m_pick[3].reset(pick.about.tr.what);
    }
    ScannedItem texts(*this);
    return score_terms(texts, terms);
}

// Gathers the term's bits by word, so that may_contain tests each word once. Bits 3, 5 and 70
// become word 0 with mask 40 and word 1 with mask 64.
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

// False is certain: some pair of the term was never added. True is only a maybe, because pairs can
// share bits or lie far apart. A term of one byte has no pairs and passes.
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

// Folds every text the scoring reads, with the same grouping that ScannedItem imitates; a text
// added to one must be added to the other or the two routes will score differently.
FoldedItem fold_item(const Item& item)
{
    FoldedItem out;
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
    }
    // Every searchable text has to enter the signature. One left out would make relevance return 0
    // for terms found only there.
    for (const std::string* text : { &out.name, &out.repo_author, &out.details })
        out.pairs.add(*text);
    for (const auto& tag : out.tags)
        out.pairs.add(tag);
    if (out.pick)
        out.pairs.add(*out.pick);
    return out;
}

// Suits a single item, since it prepares the terms and a new scanner on each call; a loop over
// many items does better to prepare once and keep one scanner.
std::uint32_t relevance(const Item& item, std::span<const std::string> terms)
{
    if (terms.empty())
        return 0;
    ItemScanner scanner;
    return scanner.relevance(item, prepare_terms(terms));
}

std::uint32_t relevance(const FoldedItem& item, std::span<const SearchTerm> terms)
{
    // A term with a missing pair earns nothing anyway; the signature only
    // spares the search through the texts.
    for (const auto& term : terms) {
        if (!item.pairs.may_contain(term.pairs))
            return 0;
    }
    FoldedTexts texts(item);
    return score_terms(texts, terms);
}

} // namespace quv::core
