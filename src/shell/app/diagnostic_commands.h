#pragma once

#include "shell/dispatch/dispatcher.h"

namespace quv::shell {

// The diagnostic commands: this application never runs in diagnostic mode.
Status bind_diagnostic_commands(Dispatcher& dispatcher);

} // namespace quv::shell
