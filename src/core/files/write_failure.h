#pragma once

// How the system's failure to change a folder is told: in the application's
// words where the person has something to do about it (no room left, a
// refusal for want of the right), as the system's text otherwise.

#include <filesystem>
#include <optional>
#include <string>

namespace quv::core {

// The failure, with `error_number`, to change `folder` (to make, rename or
// remove an entry there; `entry` names one that may exist already) in the
// application's words: `no_room_text` of the folder when there was no room
// left, `refusal_text` of `refusal_in` when the change was refused; none for
// any other failure.
[[nodiscard]] std::optional<std::string> worded_failure(
    const std::filesystem::path& folder, int error_number, const std::filesystem::path& entry = {});

// `worded_failure`, else the system's text.
[[nodiscard]] std::string failure_in(
    const std::filesystem::path& folder, int error_number, const std::filesystem::path& entry = {});

// The same for a failure that some step told as the system's text already.
[[nodiscard]] std::string failure_in(const std::filesystem::path& folder, const std::string& error);

} // namespace quv::core
