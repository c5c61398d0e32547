#pragma once

// The bodies of the check, download and install commands.

#include "app_update/commands/bind.h"
#include "dispatch/answer.h"

namespace quv::app_update {

inline constexpr std::string_view check_running = "An update check is already running.";
inline constexpr std::string_view update_state_unavailable = "Update state is unavailable.";
inline constexpr std::string_view check_first = "Check for updates first.";
inline constexpr std::string_view nothing_to_install = "No downloaded update to install.";
inline constexpr std::string_view no_longer_newer = "the saved update is no longer newer";
inline constexpr std::uint64_t progress_step = 131'072;

// The found update's Release, or null.
Result<dispatch::AnswerValue> check_for_update(UpdateServices& services);
// The stored download's Release.
Result<dispatch::AnswerValue> download_update(UpdateServices& services, dispatch::CommandContext& context);
// Restarts on success; answers null only when the restart returns (tests).
Result<dispatch::AnswerValue> install_update(UpdateServices& services);

} // namespace quv::app_update
