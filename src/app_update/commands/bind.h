#pragma once

// Binds the update commands to the dispatcher.

#include <memory>

#include "app_update/app_update.h"
#include "shell/dispatch/dispatcher.h"

namespace quv::app_update {

quv::Status bind_update_commands(shell::Dispatcher& dispatcher, std::shared_ptr<AppUpdate> update);

} // namespace quv::app_update
