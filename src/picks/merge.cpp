#include <span>
#include <string>
#include <unordered_set>

#include "picks/picks.h"

namespace quv::picks {

namespace {

// Removes from the first `picks` items those whose id an item after them
// has. The catalog's items only move when a pick goes, which the shipped
// documents never ask for.
void leave_out_taken(std::vector<core::Item>& items, std::size_t picks)
{
    auto catalog = std::span(items).subspan(picks);
    std::unordered_set<std::string_view> ids;
    ids.reserve(catalog.size());
    for (const auto& item : catalog)
        ids.insert(item.id);
    std::vector<std::size_t> taken;
    for (std::size_t position = 0; position < picks; ++position)
        if (ids.contains(items[position].id))
            taken.push_back(position);
    // The views in `ids` die with the moves below.
    ids.clear();
    for (auto position = taken.rbegin(); position != taken.rend(); ++position)
        items.erase(items.begin() + std::ptrdiff_t(*position));
}

} // namespace

Result<core::Catalog> builtin_catalog_with(std::vector<core::Item> picks)
{
    auto count = picks.size();
    auto catalog = QUV_TRY(core::Catalog::read_builtin(std::move(picks)));
    catalog.add_install_recipes(count);
    leave_out_taken(catalog.items, count);
    return catalog;
}

} // namespace quv::picks
