#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_set>

#include "picks/picks.h"

namespace quv::picks {

void merge(std::vector<core::Item>& catalog, std::vector<core::Item> picks)
{
    std::unordered_set<std::string_view> ids;
    ids.reserve(catalog.size());
    for (const auto& item : catalog)
        ids.insert(item.id);
    std::erase_if(picks, [&](const core::Item& pick) { return ids.contains(pick.id); });
    catalog.insert(
        catalog.begin(), std::make_move_iterator(picks.begin()), std::make_move_iterator(picks.end()));
}

} // namespace quv::picks
