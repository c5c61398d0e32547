/*
 * Checks interface preferences against fixed sets and saves them as a whole; a refused value
 * returns before `update_store`, so store and file stay as they were.
 */
#include <algorithm>
#include <array>

#include "core/agents/agent.h"
#include "core/manager/manager.h"

namespace quv::core {

namespace {

constexpr std::array<std::string_view, 3> themes = { "dark", "light", "system" };
constexpr std::array<std::string_view, 2> layouts = { "grid", "list" };

bool allowed(const Preferences& preferences)
{
    // All three parts must hold. An empty target is accepted as well as a known agent id: dark,
    // grid and no target pass, while a theme of "blue" fails.
    return std::ranges::find(themes, preferences.theme) != themes.end()
        && std::ranges::find(layouts, preferences.layout) != layouts.end()
        && (preferences.target.empty()
            || std::ranges::find(agent_ids, preferences.target) != agent_ids.end());
}

} // namespace

Result<Preferences> Manager::preferences(const Preferences& preferences)
{
    if (!allowed(preferences))
        return fail("Geçersiz uygulama tercihi.");
    if (auto saved = update_store([&](Store& store) { store.preferences = preferences; }); !saved)
        return fail(std::move(saved).error());
    return m_store.preferences;
}

} // namespace quv::core
