/*
 * Goes through the suggestions once, in order, and drops each at the first test it fails: key,
 * type, project, then install records. The item is looked up between the last two tests because
 * the install records are compared by item id. Rows of the site's catalog get their item from the
 * live catalog, staff picks from the compiled-in one.
 */
#include "find_skill/lookup/filter.h"

#include <algorithm>

#include "picks/picks.h"

namespace quv::find_skill {
namespace {

constexpr std::size_t max_key = 160;

// The slug of a site catalog row, the id of a staff pick or a product.
std::optional<std::string> key_of(const Suggestion& suggestion)
{
    if (!suggestion.source)
        return suggestion.slug;
    // Any other source gives no key, so the suggestion is dropped.
    if (*suggestion.source == "quv" || *suggestion.source == "product")
        return suggestion.id;
    return std::nullopt;
}

bool valid_key(std::string_view key)
{
    if (key.empty() || key.size() > max_key)
        return false;
    return std::ranges::all_of(key, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
    });
}

std::optional<core::Item> item_of(const Suggestion& suggestion, const FilterSources& sources)
{
    if (!suggestion.source) {
        if (!sources.live)
            return std::nullopt;
        return sources.live->remember_find_item(
            sources.catalog, nlohmann::json(util::json::to_json(suggestion)));
    }
    if (*suggestion.source == "quv") {
        // Reading the id unchecked relies on filter_suggestions having already refused a
        // suggestion without a key.
        if (const core::Item* pick = picks::find(sources.catalog, *suggestion.id))
            return *pick;
    }
    return std::nullopt;
}

bool installed_by_app(const core::Item& item, const FilterSources& sources)
{
    return std::ranges::any_of(sources.records, [&](const core::Installed& record) {
        // Without an agent, a record for any agent counts as installed.
        return record.item_id == item.id && (!sources.agent || record.agent_id == *sources.agent);
    });
}

} // namespace

std::vector<Suggestion> filter_suggestions(std::vector<Suggestion> suggestions, const FilterSources& sources)
{
    std::vector<Suggestion> kept;
    for (auto& suggestion : suggestions) {
        auto key = key_of(suggestion);
        if (!key || !valid_key(*key))
            continue;
        if (suggestion.type != "mcp" && suggestion.type != "skill")
            continue;
        if (sources.project && sources.project->contains(suggestion))
            continue;
        suggestion.item = item_of(suggestion, sources);
        // A suggestion without an item, such as a product, cannot be compared with the records and
        // is kept.
        if (suggestion.item && installed_by_app(*suggestion.item, sources))
            continue;
        kept.push_back(std::move(suggestion));
    }
    return kept;
}

} // namespace quv::find_skill
