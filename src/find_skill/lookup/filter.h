#pragma once

// Which of the finder's suggestions reach the page: those with a usable key
// and kind that the project and the application do not have yet, each with
// the item that installs it when there is one.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/catalog/item.h"
#include "core/store/store.h"
#include "find_skill/needs/search.h"
#include "find_skill/project/installed.h"
#include "live_catalog/live_catalog.h"

namespace quv::find_skill {

struct FilterSources {
    // The compiled-in catalog with the staff picks merged.
    std::span<const core::Item> catalog;
    // Where rows of the site's catalog are remembered so that they can be
    // installed later; without it they pass without an item.
    live_catalog::LiveCatalog* live { nullptr };
    // The application's install records.
    std::span<const core::Installed> records;
    // What the project has already; none when there is no project.
    const project::Installed* project { nullptr };
    std::optional<std::string> agent;
};

// The kept suggestions, in their order.
[[nodiscard]] std::vector<Suggestion> filter_suggestions(
    std::vector<Suggestion> suggestions, const FilterSources& sources);

} // namespace quv::find_skill
