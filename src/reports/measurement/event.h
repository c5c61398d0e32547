#pragma once

// The measurement events the application builds, and the re-queue of the
// inventory after the site refused our credentials.

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "reports/measurement/state.h"
#include "util/result/result.h"

namespace quv::reports::measurement {

// {agent, at, id, skills: [{id: reference, installed_via}], type} with a
// fresh random id of 32 lower-case hexadecimal digits. Fails only without
// system randomness.
[[nodiscard]] Result<nlohmann::json> event(
    std::string_view kind, std::string_view reference, const Presence& presence, std::int64_t at);

// Puts an "install" event for every inventory item the queue does not
// already announce at the front of the queue, dated at the oldest queued
// event but no more than seven days (less a minute) back, and clears the
// batch in flight. For after the site refused the install's signature: what
// it had of us is gone, and the present items must reach it again.
[[nodiscard]] quv::Status requeue_inventory(State& state, std::int64_t now);

} // namespace quv::reports::measurement
