#pragma once

#include "dispatch/dispatcher.h"

namespace quv::shell {

// The diagnostic commands: this application never runs in diagnostic mode.
Status bind_diagnostic_commands(dispatch::Dispatcher& dispatcher);

} // namespace quv::shell
