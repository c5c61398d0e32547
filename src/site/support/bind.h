#pragma once

// Binds the support desk's six commands and the badge list to the
// dispatcher.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::support {

Status bind_support_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state);

} // namespace quv::site::support
