#pragma once

// Binds the community commands to the dispatcher, each in the site command
// frame.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::communities {

Status bind_community_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state);

} // namespace quv::site::communities
