#pragma once

// What one install needs beyond the manager, shared by the install, its three
// roads and the repair.

#include <optional>
#include <string>

#include "core/agents/agent.h"
#include "core/catalog/item.h"
#include "core/install/progress.h"
#include "core/manager/manager.h"
#include "core/store/store.h"
#include "util/http/endpoints.h"

namespace quv::core::install {

struct InstallRequest {
    const Item& item;
    std::string agent_id;
    std::optional<bool> verdict;
    ProgressReporter reporter;
    const util::http::Endpoints& endpoints;
    // The record a repair replaces; it does not count as installed already,
    // and it leaves the store in the commit that adds the new record.
    std::optional<std::string> replaces;
};

// The install after the recovery: checks, the road chosen by the recipe and
// the transaction.
[[nodiscard]] Result<Installed> install_item(Manager& manager, const InstallRequest& request);

// The roads fill and commit `record`; the checks before them have passed.
[[nodiscard]] Status install_github_skill(
    Manager& manager, const InstallRequest& request, const Agent& agent, Installed& record);
[[nodiscard]] Status install_registry_skill(
    Manager& manager, const InstallRequest& request, const Agent& agent, Installed& record);
[[nodiscard]] Status install_mcp_entry(
    Manager& manager, const InstallRequest& request, const Agent& agent, Installed& record);

// A text member of an install recipe, or null when it is missing or not a
// text.
[[nodiscard]] const std::string* recipe_text(const InstallRecipe& recipe, const char* key);

// The MCP entry's name for an item: the same in every agent and every
// reinstall.
[[nodiscard]] std::string mcp_entry_key(std::string_view item_id);

} // namespace quv::core::install
