#include <algorithm>
#include <set>

#include "core/manager/manager.h"

namespace quv::core {

namespace {

constexpr std::string_view live_prefix = "quv-live:";
constexpr size_t max_live_slug = 160;

// Only items of the live catalog are added in bulk; their ids are checked
// because they come from the site.
bool live_item_id(std::string_view id)
{
    if (!id.starts_with(live_prefix))
        return false;
    auto slug = id.substr(live_prefix.size());
    if (slug.empty() || slug.size() > max_live_slug)
        return false;
    return std::ranges::all_of(slug, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
    });
}

} // namespace

Result<std::vector<std::string>> Manager::add_favorites(const std::vector<std::string>& ids)
{
    std::set<std::string_view> present(m_store.favorites.begin(), m_store.favorites.end());
    std::vector<std::string> added;
    for (const auto& id : ids) {
        if (live_item_id(id) && present.insert(id).second)
            added.push_back(id);
    }
    if (added.empty())
        return m_store.favorites;
    auto saved = update_store(
        [&](Store& store) { store.favorites.insert(store.favorites.end(), added.begin(), added.end()); });
    if (!saved)
        return fail(std::move(saved).error());
    return m_store.favorites;
}

Result<std::vector<std::string>> Manager::favorite_known(const std::string& id)
{
    auto saved = update_store([&](Store& store) {
        if (std::erase(store.favorites, id) == 0)
            store.favorites.push_back(id);
    });
    if (!saved)
        return fail(std::move(saved).error());
    return m_store.favorites;
}

} // namespace quv::core
