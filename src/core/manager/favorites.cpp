/*
 * Changes a list of favourite ids, either the signed-out one or an account's, and saves it through
 * `update_store`. `favorites_for` both picks the list and moves the signed-out ids into the
 * account's, so it is called inside the change passed to `update_store`: a failed save then
 * restores both lists.
 */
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
    // The slug must have 1 to 160 characters, so the bare prefix is refused; `quv-live:a_b` passes
    // and `quv-live:a/b` does not.
    auto slug = id.substr(live_prefix.size());
    if (slug.empty() || slug.size() > max_live_slug)
        return false;
    return std::ranges::all_of(slug, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
    });
}

// The account's favourites, after it took over those marked while no one was
// signed in; the signed-out list itself for the empty account.
std::vector<std::string>& favorites_for(Store& store, std::string_view account)
{
    if (account.empty())
        return store.favorites;
    auto& mine = store.account_favorites[std::string(account)];
    for (auto& id : store.favorites)
        if (std::ranges::find(mine, id) == mine.end())
            mine.push_back(std::move(id));
    // What is left are moved-from strings and duplicates. With {b} held by the account and {a, b}
    // marked signed out, the account ends with {b, a}.
    store.favorites.clear();
    return mine;
}

} // namespace

Result<std::vector<std::string>> Manager::add_favorites(const std::vector<std::string>& ids, std::string_view account)
{
    const auto& current = favorites_of(m_store, account);
    std::set<std::string_view> present(current.begin(), current.end());
    std::vector<std::string> added;
    for (const auto& id : ids) {
        // `insert` also catches an id repeated within `ids`, so it is added once.
        if (live_item_id(id) && present.insert(id).second)
            added.push_back(id);
    }
    // Signed-out favourites waiting to be taken over are a change to save even when no id is new.
    bool adopting = !account.empty() && !m_store.favorites.empty();
    if (added.empty() && !adopting)
        return current;
    auto saved = update_store([&](Store& store) {
        auto& favorites = favorites_for(store, account);
        // Looked up again because the takeover may have just brought the id in.
        for (const auto& id : added)
            if (std::ranges::find(favorites, id) == favorites.end())
                favorites.push_back(id);
    });
    if (!saved)
        return fail(std::move(saved).error());
    return favorites_of(m_store, account);
}

Result<std::vector<std::string>> Manager::favorite_known(const std::string& id, std::string_view account)
{
    auto saved = update_store([&](Store& store) {
        auto& favorites = favorites_for(store, account);
        // The takeover has already run, so an id marked only while signed out is removed here, not
        // appended.
        if (std::erase(favorites, id) == 0)
            favorites.push_back(id);
    });
    if (!saved)
        return fail(std::move(saved).error());
    return favorites_of(m_store, account);
}

Status Manager::adopt_signed_out_favorites(std::string_view account)
{
    if (account.empty() || m_store.favorites.empty())
        return {};
    return update_store([&](Store& store) { (void)favorites_for(store, account); });
}

} // namespace quv::core
