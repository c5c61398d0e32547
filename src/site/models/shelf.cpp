/*
 * Flattens the site's shelf entries into the items the window shows. An answer is read as
 * `RawShelf`, whose entries each hold an optional catalog row; `shelf_items` hands every entry to
 * `ShelfItem::from`, which lifts the row's fields up beside the entry's own id and time. The
 * strings are moved along the way, so the raw list is used up by the conversion.
 */
#include "site/models/shelf.h"

#include "util/json/record.h"

namespace quv::site::models {

namespace {

using util::json::Emit;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;
// A row with the slug "abc" gets the local id "quv-live:abc". This must match the ids of the live
// catalog, or shelf items no longer pair up with it.
constexpr std::string_view live_prefix = "quv-live:";

constexpr Record<RawShelfRow, 9> raw_row_record { "struct RawShelfRow",
    {
        field<&RawShelfRow::slug>("slug", defaulted),
        field<&RawShelfRow::type>("type", defaulted),
        field<&RawShelfRow::title>("title", defaulted),
        field<&RawShelfRow::description>("description", defaulted),
        field<&RawShelfRow::category>("category", defaulted),
        field<&RawShelfRow::repo>("repo", defaulted),
        field<&RawShelfRow::stars>("stars", defaulted),
        field<&RawShelfRow::agents>("agents", defaulted),
        field<&RawShelfRow::stats>("stats", defaulted),
    } };

constexpr Record<RawShelfItem, 4> raw_item_record { "struct RawShelfItem",
    {
        field<&RawShelfItem::id>("id", defaulted),
        field<&RawShelfItem::at>("at", defaulted),
        field<&RawShelfItem::row>("row", defaulted),
        field<&RawShelfItem::stats>("stats", defaulted),
    } };

constexpr Record<RawShelf, 1> raw_shelf_record { "struct RawShelf",
    { field<&RawShelf::items>("items", defaulted) } };

// The row's "type" is written as "kind". Only "stats" carries `Emit::when_present`.
constexpr Record<ShelfItem, 11> shelf_item_record { "struct ShelfItem",
    {
        field<&ShelfItem::id>("id", defaulted),
        field<&ShelfItem::local_id>("localId", defaulted),
        field<&ShelfItem::at>("at", defaulted),
        field<&ShelfItem::title>("title", defaulted),
        field<&ShelfItem::description>("description", defaulted),
        field<&ShelfItem::kind>("kind", defaulted),
        field<&ShelfItem::category>("category", defaulted),
        field<&ShelfItem::repo>("repo", defaulted),
        field<&ShelfItem::stars>("stars", defaulted),
        field<&ShelfItem::agents>("agents", defaulted),
        field<&ShelfItem::stats>("stats", defaulted, Emit::when_present),
    } };

} // namespace

// Fills in what the entry itself knows first, so an entry without a row can return early with its
// id, time and counters, and with the row's fields left empty.
ShelfItem ShelfItem::from(RawShelfItem raw)
{
    ShelfItem item;
    item.id = std::move(raw.id);
    item.at = raw.at;
    item.stats = std::move(raw.stats);
    if (!raw.row)
        return item;
    auto& row = *raw.row;
    // Without this test an empty slug would produce the bare prefix as an id, the same for every
    // such entry.
    if (!row.slug.empty())
        item.local_id = std::string(live_prefix) + row.slug;
    item.title = std::move(row.title);
    item.description = std::move(row.description);
    item.kind = std::move(row.type);
    item.category = std::move(row.category);
    item.repo = std::move(row.repo);
    item.stars = row.stars;
    item.agents = std::move(row.agents);
    // Replaces the entry's counters set above only when the row has its own; an unconditional move
    // would wipe them out with none.
    if (row.stats)
        item.stats = std::move(row.stats);
    return item;
}

std::vector<ShelfItem> shelf_items(std::vector<RawShelfItem> raw)
{
    std::vector<ShelfItem> items;
    items.reserve(raw.size());
    for (auto& entry : raw)
        items.push_back(ShelfItem::from(std::move(entry)));
    return items;
}

const util::json::Table<RawShelfRow> RawShelfRow::json_table = raw_row_record;

const util::json::Table<RawShelfItem> RawShelfItem::json_table = raw_item_record;

const util::json::Table<RawShelf> RawShelf::json_table = raw_shelf_record;

const util::json::Table<ShelfItem> ShelfItem::json_table = shelf_item_record;

} // namespace quv::site::models
