#include "core/query/word_start_index.h"

#include <algorithm>
#include <tuple>

#include "core/query/search_text.h"

namespace quv::core {

namespace {

constexpr size_t key_bytes = sizeof(std::uint64_t);

// Up to eight bytes of `text`, the first in the highest byte, each missing
// byte as `fill`.
std::uint64_t key_of(std::string_view text, std::uint8_t fill)
{
    std::uint64_t key = 0;
    for (size_t i = 0; i < key_bytes; ++i)
        key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : fill);
    return key;
}

// Whether some later occurrence of the term could begin inside an earlier
// one: a proper prefix that is also a suffix.
bool overlaps_itself(std::string_view term)
{
    for (size_t shift = 1; shift < term.size(); ++shift) {
        if (term.substr(shift) == term.substr(0, term.size() - shift))
            return true;
    }
    return false;
}

// The first bytes of the terms the index answers for: ASCII letters and
// digits and every byte of a longer character. Word starts at spaces and
// punctuation, a good part of all, need no entry then.
bool may_begin_term(char byte)
{
    auto value = static_cast<unsigned char>(byte);
    return value >= 0x80 || (value >= '0' && value <= '9') || (value >= 'a' && value <= 'z')
        || (value >= 'A' && value <= 'Z');
}

} // namespace

WordStartIndex::WordStartIndex(std::span<const FoldedItem> items)
    : m_items(static_cast<std::uint32_t>(items.size()))
{
    for (std::uint32_t position = 0; position < items.size(); ++position) {
        const auto& item = items[position];
        add(position, item.name, term_points::name_word);
        add(position, item.repo_author, term_points::repo_author);
        for (const auto& tag : item.tags)
            add(position, tag, term_points::tag);
        add(position, item.details, term_points::details);
        if (item.pick)
            add(position, *item.pick, term_points::pick);
    }
    // Growth by doubling leaves up to half the table unused for as long as
    // the catalog lives.
    m_entries.shrink_to_fit();
    // Ordered whole, not by key alone, so that the same items always give
    // the same table.
    std::ranges::sort(m_entries, {}, [](const WordStartEntry& entry) {
        return std::tuple(entry.key, entry.item, entry.points, entry.length);
    });
}

WordStartIndex::WordStartIndex(
    std::span<const FoldedItem> items, const PackedWordStarts& packed, std::uint32_t packed_first)
    : WordStartIndex(items)
{
    m_packed = packed.entries();
    m_packed_first = std::max(packed_first, m_items);
    m_items = m_packed_first + packed.items();
}

void WordStartIndex::add(std::uint32_t item, std::string_view text, std::uint8_t points)
{
    for (size_t offset = 0; offset < text.size(); ++offset) {
        if (!may_begin_term(text[offset]) || !word_starts_at(text, offset))
            continue;
        auto rest = text.substr(offset);
        // The start of the name is where a prefix of it matches.
        auto earned = points == term_points::name_word && offset == 0 ? term_points::name_prefix : points;
        m_entries.push_back(
            { key_of(rest, 0), item, earned, static_cast<std::uint8_t>(std::min<size_t>(rest.size(), 255)), 0 });
    }
}

bool WordStartIndex::covers(std::span<const SearchTerm> terms)
{
    return std::ranges::all_of(terms, [](const SearchTerm& term) {
        std::string_view text = term.text;
        return !text.empty() && may_begin_term(text[0]) && text.size() <= key_bytes
            && text.find('\0') == std::string_view::npos && !overlaps_itself(text);
    });
}

void WordStartIndex::points_of(
    std::string_view term, std::span<const WordStartEntry> entries, std::span<std::uint8_t> points)
{
    // The term holds no NUL, so a key within these bounds starts with the
    // whole term and not with a shorter text padded out.
    auto first = std::ranges::lower_bound(entries, key_of(term, 0x00), {}, &WordStartEntry::key);
    auto last = std::ranges::upper_bound(first, entries.end(), key_of(term, 0xFF), {}, &WordStartEntry::key);
    for (auto entry = first; entry != last; ++entry) {
        // Packed entries are read unchecked until the index is built; one
        // naming no item is passed over.
        if (entry->item >= points.size())
            continue;
        auto earned = entry->points;
        if (earned == term_points::name_prefix && entry->length == term.size())
            earned = term_points::exact_name;
        points[entry->item] = std::max(points[entry->item], earned);
    }
}

std::vector<std::uint32_t> WordStartIndex::scores(std::span<const SearchTerm> terms) const
{
    std::vector<std::uint32_t> totals(m_items, 0);
    std::vector<std::uint8_t> points(m_items);
    for (size_t i = 0; i < terms.size(); ++i) {
        std::ranges::fill(points, 0);
        points_of(terms[i].text, m_entries, points);
        points_of(terms[i].text, m_packed, std::span(points).subspan(m_packed_first));
        // A term that occurs nowhere makes the whole score 0.
        for (std::uint32_t item = 0; item < m_items; ++item)
            totals[item]
                = (i == 0 || totals[item] != 0) && points[item] != 0 ? totals[item] + points[item] : 0;
    }
    return totals;
}

} // namespace quv::core
