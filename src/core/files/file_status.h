#pragma once

#include <filesystem>

namespace quv::core {

// Whether a regular file / a folder stands at the path, symbolic links
// followed. Any failure to read the status reads as "no".
[[nodiscard]] bool regular_file_at(const std::filesystem::path& path);
[[nodiscard]] bool folder_at(const std::filesystem::path& path);

} // namespace quv::core
