#pragma once

// Binds the people and messages commands to the dispatcher, each run in the
// site command frame.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::people {

Status bind_people_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state);

} // namespace quv::site::people
