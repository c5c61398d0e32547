#pragma once

// Binds the site commands of the account (session, sign-in, account
// settings, profile, developer programme), the topics and comments, the
// marketplace, the shelf, the notifications and publishing to the
// dispatcher; the checkout, which needs the window shell, is bound with the
// flow commands.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::commands {

Status bind_site_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<SiteState> state);

} // namespace quv::site::commands
