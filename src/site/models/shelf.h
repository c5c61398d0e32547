#pragma once

// The user's shelf as the site answers it (entries with the shelved skill's
// catalog row and usage counters, read strictly) and as the window shows it:
// one `ShelfItem` per entry, matched with the live catalog by `localId`.

#include "core/catalog/item.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::models {

// The shelved skill's catalog row.
struct RawShelfRow {
    std::string slug;
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> category;
    std::optional<std::string> repo;
    std::optional<std::int64_t> stars;
    std::vector<std::string> agents;
    std::optional<core::UsageStats> stats;

    static const util::json::Table<RawShelfRow> json_table;
};

struct RawShelfItem {
    std::string id;
    std::int64_t at = 0;
    std::optional<RawShelfRow> row;
    std::optional<core::UsageStats> stats;

    static const util::json::Table<RawShelfItem> json_table;
};

struct RawShelf {
    std::vector<RawShelfItem> items;

    static const util::json::Table<RawShelf> json_table;
};

struct ShelfItem {
    std::string id;
    // "quv-live:" and the row's slug: the id the live catalog knows the
    // skill by; none without a row or a slug.
    std::optional<std::string> local_id;
    std::int64_t at = 0;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> kind;
    std::optional<std::string> category;
    std::optional<std::string> repo;
    std::optional<std::int64_t> stars;
    std::vector<std::string> agents;
    // The row's counters when it has them, else the entry's own; left out of
    // the written record when neither has any.
    std::optional<core::UsageStats> stats;

    static ShelfItem from(RawShelfItem raw);

    static const util::json::Table<ShelfItem> json_table;
};

// Every entry converted, in the site's order; none is dropped.
std::vector<ShelfItem> shelf_items(std::vector<RawShelfItem> raw);

} // namespace quv::site::models
