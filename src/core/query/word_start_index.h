#pragma once

// Every place in the items' folded texts where a word starts, sorted by the
// eight bytes that follow it: the items in which a short term starts a word
// are then one binary search away, instead of a search through every text.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/query/packed_word_starts.h"
#include "core/query/relevance.h"

namespace quv::core {

class WordStartIndex {
public:
    WordStartIndex() = default;
    explicit WordStartIndex(std::span<const FoldedItem> items);
    // The entries of `items`, then `packed`'s for the items from position
    // `packed_first` on (at least `items.size()`; the items between have no
    // entries). The packed entries are read where they lie and must outlive
    // the index.
    WordStartIndex(std::span<const FoldedItem> items, const PackedWordStarts& packed, std::uint32_t packed_first);

    // Whether `scores` answers for these terms exactly as `relevance` does:
    // every term is at most eight bytes long, begins with a letter, a digit
    // or a byte above ASCII, holds no NUL and cannot overlap itself (the
    // text search moves past a failed occurrence).
    [[nodiscard]] static bool covers(std::span<const SearchTerm> terms);

    // The relevance of every item, by catalog position; the terms must be
    // covered.
    [[nodiscard]] std::vector<std::uint32_t> scores(std::span<const SearchTerm> terms) const;

    // The entries made of the items given, sorted; what the build packs.
    [[nodiscard]] std::span<const WordStartEntry> own_entries() const { return m_entries; }

private:
    void add(std::uint32_t item, std::string_view text, std::uint8_t points);
    static void points_of(std::string_view term, std::span<const WordStartEntry> entries,
        std::span<std::uint8_t> points);

    std::vector<WordStartEntry> m_entries;
    std::span<const WordStartEntry> m_packed;
    std::uint32_t m_packed_first { 0 };
    std::uint32_t m_items { 0 };
};

} // namespace quv::core
