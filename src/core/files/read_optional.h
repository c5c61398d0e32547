#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "util/result/result.h"

namespace quv::core {

// Reads a whole file that may legitimately be missing: none when it (or a
// folder on its path) does not exist. Only a regular file is read, without
// blocking and under the size cap (open_regular.h). The bytes are not checked
// for UTF-8.
[[nodiscard]] Result<std::optional<std::string>> read_optional(const std::filesystem::path& path);

} // namespace quv::core
