#pragma once

// The dashboard, catalog search, item lookup, preference and favourite
// commands.

#include <memory>

#include "dispatch/dispatcher.h"
#include "shell/native/native.h"

namespace quv::shell {

Status bind_catalog_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<const Native> native);

} // namespace quv::shell
