#pragma once

#include <filesystem>
#include <string>

#include "util/result/result.h"

namespace quv::core {

// A path as it is written into JSON: its bytes when they are valid UTF-8,
// else "path contains invalid UTF-8 characters".
[[nodiscard]] Result<std::string> path_text(const std::filesystem::path& path);

} // namespace quv::core
