#pragma once

// Binds the community management commands to the dispatcher.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::manage {

Status bind_manage_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state);

} // namespace quv::site::manage
