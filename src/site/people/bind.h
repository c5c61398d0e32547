#pragma once

// Binds the people and messages commands to the dispatcher, each run in the
// site command frame.

#include "shell/dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::people {

Status bind_people_commands(shell::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state);

} // namespace quv::site::people
