#pragma once

// The site's public listings the front end reads through the live catalog:
// the benchmark, its document and results, discussion topics and comments.

#include <memory>

#include "live_catalog/live_catalog.h"
#include "shell/dispatch/dispatcher.h"

namespace quv::shell {

Status bind_live_commands(Dispatcher& dispatcher, std::shared_ptr<live_catalog::LiveCatalog> live);

} // namespace quv::shell
