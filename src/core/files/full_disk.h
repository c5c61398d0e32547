#pragma once

// A write that found no room left on its device, told in the words of the
// window (the page holds them in both languages) rather than as the system's
// English text: which folder's disk is full. A quota used up counts as a
// full disk, since the user meets it the same way.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quv::core {

// "<folder> klasörünün bulunduğu diskte yer kalmadı."
[[nodiscard]] std::string full_disk_text(const std::filesystem::path& folder);

// The folder that a failure made by `full_disk_text` names; none for any
// other failure.
[[nodiscard]] std::optional<std::filesystem::path> full_disk_folder(std::string_view error);

// Whether a system error number says that the device, or the user's quota on
// it, has no room left.
[[nodiscard]] bool no_room(int error_number);

// How a failure of the system in `folder` is told: `full_disk_text` of the
// folder when there was no room left, the system's text otherwise.
[[nodiscard]] std::string failure_in(const std::filesystem::path& folder, int error_number);

// The same for a failure that some step told as the system's text already.
[[nodiscard]] std::string failure_in(const std::filesystem::path& folder, const std::string& error);

} // namespace quv::core
