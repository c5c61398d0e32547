#pragma once

#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "core/manager/manager.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// Why every change waits after a recovery: the words the person reads, and
// whether the way out they give is setting the interrupted change aside
// (`set_aside_pending`), since no removal reaches it: a record that cannot
// be read or acted on, or a conflict over an install that is not listed.
// `start_with`: for a record made while the agent's folder was elsewhere,
// the variable setting (`NAME=folder`) to start this program with, which
// settles the change; setting it aside is then the last way.
struct Waiting {
    std::string text;
    bool set_aside { false };
    std::optional<std::string> start_with;
};

// `Manager::recover_pending`, telling the way out of what keeps every change
// waiting.
[[nodiscard]] tl::expected<void, Waiting> recover(Manager& manager);

// The way out of a recovery conflict over a listed install: removing the
// install named in the conflict message forgets its record and the pending
// change and leaves the agent's files exactly as they are, since they match
// neither side of the change and may hold the user's own work. False when no
// conflict concerns that record id (the id of the change's record, or of the
// record a repair replaces).
[[nodiscard]] Result<bool> settle_conflict_by_removal(Manager& manager, const std::string& record_id);

} // namespace quv::core::transactions
