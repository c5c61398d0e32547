#pragma once

// Binds the official module's commands to the dispatcher: the publisher
// directory, follows, the site team's picks, the news feed, the deletion of
// one's own community chat message and one's own badges in a community.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::official {

Status bind_official_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state);

} // namespace quv::site::official
