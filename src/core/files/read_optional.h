#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/files/file_bytes.h"
#include "util/result/result.h"

namespace quv::core {

// Reads a whole file that may legitimately be missing: none when it (or a
// folder on its path) does not exist. Only a regular file is read, without
// blocking and under the size cap (open_regular.h). The bytes are not checked
// for UTF-8.
[[nodiscard]] Result<std::optional<std::string>> read_optional(const std::filesystem::path& path);
// The same into memory that the read alone fills (see file_bytes.h).
[[nodiscard]] Result<std::optional<FileBytes>> read_optional_bytes(const std::filesystem::path& path);

} // namespace quv::core
