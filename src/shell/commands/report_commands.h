#pragma once

// The report commands: the report skill per agent and its collection
// switches, and the upload switch. Each holds the report store's lock for its
// whole body.

#include <memory>

#include "shell/dispatch/dispatcher.h"
#include "shell/native/native.h"

namespace quv::shell {

Status bind_report_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native);

} // namespace quv::shell
