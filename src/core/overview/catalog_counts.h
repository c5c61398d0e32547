#pragma once

// How often each author, tag and category occurs in a run of catalog items,
// with the run's kinds and its first featured items: what the overview says
// of the catalog. The build counts the compiled-in catalog once, so a start-up
// only counts the few items put in front of it.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog/item.h"

namespace quv::core {

// Views into the items counted, or into the program's own bytes.
using TextCount = std::pair<std::string_view, std::uint64_t>;

struct CountList {
    // Most frequent first, equal counts by text in byte order.
    std::vector<TextCount> most;
    // Every text left out of `most` occurs at most this often; 0 when the
    // list leaves none out.
    std::uint64_t unlisted_at_most { 0 };

    friend bool operator==(const CountList&, const CountList&) = default;
};

struct CatalogCounts {
    // How many items were counted.
    std::uint64_t items { 0 };
    CountList authors;
    CountList tags;
    CountList categories;
    std::uint64_t skills { 0 };
    std::uint64_t mcp { 0 };
    std::uint64_t installable { 0 };
    // Positions in the run of its first featured items.
    std::vector<std::uint32_t> featured;

    friend bool operator==(const CatalogCounts&, const CatalogCounts&) = default;
};

// How much of each list to keep; the categories are always kept whole.
struct CountLimits {
    std::size_t authors { 0 };
    std::size_t tags { 0 };
    std::size_t featured { 0 };
};

inline constexpr auto every_text = std::numeric_limits<std::size_t>::max();

[[nodiscard]] CatalogCounts count_items(std::span<const Item> items, const CountLimits& limits);

// The `limit` most frequent texts of two runs together, `front` counted in
// full. None when `back` left out a text that `front` has and that might then
// be among them: the caller counts the whole catalog instead.
[[nodiscard]] std::optional<std::vector<TextCount>> most_frequent_of(
    const CountList& front, const CountList& back, std::size_t limit);

} // namespace quv::core
