#pragma once

// The commands that open something outside the application: an item's page,
// a page of the site, a document link or one of our folders.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/agents/agent.h"
#include "dispatch/dispatcher.h"
#include "platform/opener.h"

namespace quv::shell {

struct LinkTargets {
    std::string site_url;                 // the site's base URL, no trailing "/"
    std::filesystem::path state_folder;
    // The `source` of a catalog item, or "Catalog entry was not found.".
    std::function<Result<std::string>(const std::string& id)> item_source;
    std::function<std::vector<core::Agent>()> agents;
};

Status bind_link_commands(dispatch::Dispatcher& dispatcher, LinkTargets targets, platform::Opener& opener);

} // namespace quv::shell
