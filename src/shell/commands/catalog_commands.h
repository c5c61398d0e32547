#pragma once

// The dashboard, catalog search, item lookup, preference and favourite
// commands.

#include <functional>
#include <memory>
#include <string>

#include "dispatch/dispatcher.h"
#include "shell/native/native.h"

namespace quv::shell {

// The user id of the site account signed in now, or the empty text when no
// one is (or the account's user is not known yet): whose favourites the
// commands read and change.
using SignedInAccount = std::function<std::string()>;

// Without `account` every favourite is one marked while no one was signed in.
Status bind_catalog_commands(
    dispatch::Dispatcher& dispatcher, std::shared_ptr<const Native> native, SignedInAccount account = {});

} // namespace quv::shell
