#pragma once

// The catalog browser's query: filters, an order and one page.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/catalog/item.h"
#include "core/query/shared_catalog.h"
#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"

namespace quv::core {

inline constexpr std::uint64_t max_page_size = 100;

struct Query {
    // Free text; empty or white space only means no search.
    std::string search;
    // "skill" or "mcp"; empty or "all" keeps every type.
    std::string kind;
    std::string category;
    std::string author;
    std::string tag;
    bool only_ready { false };
    bool favorites_only { false };
    // "name", "stars" or "author"; anything else is the default order.
    std::string sort;
    std::uint64_t page { 0 };
    std::uint64_t page_size { 0 };

    static const util::json::Table<Query> json_table;
};

struct CatalogPage {
    std::vector<Item> items;
    std::uint64_t total { 0 };
    std::uint64_t page { 0 };
    std::uint64_t page_size { 0 };
    std::optional<bool> has_more;
    std::optional<bool> total_capped;
    // "local", "offline" or "live".
    std::optional<std::string> origin;
    // Live answers only: in step with `items`, each item's place in the
    // site's order from 1 (a chart's place), none for a staff pick that
    // leads the first page without a place.
    std::optional<std::vector<std::optional<std::uint64_t>>> places;

    static const util::json::Table<CatalogPage> json_table;
};

// Filters the catalog in catalog order, orders what stayed and cuts out one
// page (the last page when `page` is past the end). Never fails.
[[nodiscard]] CatalogPage run_query(
    const SharedCatalog& catalog, std::span<const std::string> favorites, const Query& query);

} // namespace quv::core
