#pragma once

// Binds the skill update commands to the dispatcher: the author's own
// updates, a skill's and a community's update posts, the announcement of a
// new version and the benchmark summary.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::updates {

Status bind_update_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state);

} // namespace quv::site::updates
