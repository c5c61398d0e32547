#include <algorithm>
#include <bitset>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/builtin_catalog/builtin_catalog.h"
#include "picks/picks.h"

namespace quv::picks {

namespace {

// The first byte of an id, or a slot of its own for the empty id.
std::size_t first_byte_slot(std::string_view id)
{
    return id.empty() ? 256 : static_cast<unsigned char>(id.front());
}

// Removes from the first `picks` items those whose id an item after them
// has. The few pick ids are looked up, sorted, for each catalog item, rather
// than the catalog's ids gathered. Pick ids share a prefix the catalog's ids
// do not, so nearly every catalog item is passed over on its first byte
// alone, without a search. The catalog's items only move when a pick goes,
// which the shipped documents never ask for.
void leave_out_taken(core::CatalogItems& items, std::size_t picks)
{
    std::vector<std::pair<std::string_view, std::size_t>> pick_ids;
    pick_ids.reserve(picks);
    std::bitset<257> pick_first_bytes;
    for (std::size_t position = 0; position < picks; ++position) {
        pick_ids.emplace_back(items[position].id, position);
        pick_first_bytes.set(first_byte_slot(items[position].id));
    }
    std::ranges::sort(pick_ids);
    std::vector<bool> taken(picks, false);
    for (const auto& item : std::span(items).subspan(picks)) {
        if (!pick_first_bytes.test(first_byte_slot(item.id)))
            continue;
        auto [first, last] = std::ranges::equal_range(
            pick_ids, std::string_view(item.id), {}, &std::pair<std::string_view, std::size_t>::first);
        for (auto same = first; same != last; ++same)
            taken[same->second] = true;
    }
    // The views in `pick_ids` die with the moves below.
    pick_ids.clear();
    for (auto position = picks; position-- > 0;)
        if (taken[position])
            items.erase(items.begin() + std::ptrdiff_t(position));
}

} // namespace

Result<core::Catalog> builtin_catalog_with(std::vector<core::Item> picks)
{
    auto count = picks.size();
    auto catalog = QUV_TRY(core::read_builtin_catalog(std::move(picks)));
    leave_out_taken(catalog.items, count);
    return catalog;
}

} // namespace quv::picks
