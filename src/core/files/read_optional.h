#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "util/result/result.h"

namespace quv::core {

// Reads a whole file that may legitimately be missing: none when it (or a
// folder on its path) does not exist. The bytes are not checked for UTF-8.
[[nodiscard]] Result<std::optional<std::string>> read_optional(const std::filesystem::path& path);

} // namespace quv::core
