#pragma once

// A write that found no room left on its device, told in the words of the
// window (the page holds them in both languages) rather than as the system's
// English text: which folder's disk is full.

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

} // namespace quv::core
