#pragma once

// The site's public listings the front end reads through the live catalog
// (the benchmark, its document and results, discussion topics and comments)
// and the resolution of a site item into an installable one.

#include <memory>

#include "dispatch/dispatcher.h"
#include "shell/native/native.h"

namespace quv::shell {

// `native` must hold a live catalog.
Status bind_live_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<const Native> native);

} // namespace quv::shell
