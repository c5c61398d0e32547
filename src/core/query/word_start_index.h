#pragma once

// Every place in the items' folded texts where a word starts, sorted by the
// eight bytes that follow it: the items in which a short term starts a word
// are then one binary search away, instead of a search through every text.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/query/relevance.h"

namespace quv::core {

class WordStartIndex {
public:
    WordStartIndex() = default;
    explicit WordStartIndex(std::span<const FoldedItem> items);

    // Whether `scores` answers for these terms exactly as `relevance` does:
    // every term is at most eight bytes long, begins with a letter, a digit
    // or a byte above ASCII, holds no NUL and cannot overlap itself (the
    // text search moves past a failed occurrence).
    [[nodiscard]] static bool covers(std::span<const SearchTerm> terms);

    // The relevance of every item, by catalog position; the terms must be
    // covered.
    [[nodiscard]] std::vector<std::uint32_t> scores(std::span<const SearchTerm> terms) const;

private:
    struct Entry {
        // The bytes from the word start on, the first in the highest byte,
        // zero past the end of the text.
        std::uint64_t key;
        std::uint32_t item;
        std::uint8_t points;
        // What is left of the text from the word start, at most 255.
        std::uint8_t length;
    };

    void add(std::uint32_t item, std::string_view text, std::uint8_t points);
    void points_of(std::string_view term, std::span<std::uint8_t> points) const;

    std::vector<Entry> m_entries;
    std::uint32_t m_items { 0 };
};

} // namespace quv::core
