#pragma once

// The orders the catalog browser sorts by and the source each item comes
// from: the index keeps them ready, and a query that comes before the index
// is built works them out from the items the same way.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/catalog/item.h"

namespace quv::core {

enum class CatalogSort : std::uint8_t { name, author, stars };

// "name", "author" or "stars"; anything else asks for no sort.
[[nodiscard]] std::optional<CatalogSort> catalog_sort(std::string_view sort);

// Catalog positions in the order of a sort; ties keep catalog order.
using CatalogOrder = std::vector<std::uint32_t>;

[[nodiscard]] CatalogOrder sorted_order(std::span<const Item> items, CatalogSort sort);

// Per item: its repository, or its author when it has none, as a number.
struct SourceGroups {
    std::vector<std::uint32_t> of_item;
    std::uint32_t count { 0 };
};

[[nodiscard]] SourceGroups source_groups(std::span<const Item> items);

} // namespace quv::core
