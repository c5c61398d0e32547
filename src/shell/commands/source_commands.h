#pragma once

// `source_read`: one section of a catalog item's source for the item page,
// read on the blocking pool through the source cache in the state folder.

#include <memory>

#include "dispatch/dispatcher.h"
#include "shell/native/native.h"
#include "util/http/endpoints.h"
#include "util/time/clock.h"

namespace quv::shell {

// `clock` dates the cached copies and decides their age.
Status bind_source_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<const Native> native,
    util::http::Endpoints endpoints, std::shared_ptr<const util::time::Clock> clock);

} // namespace quv::shell
