#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "util/result/result.h"

namespace quv::core {

// The tree hash of the skill folder at the path, none when nothing is there.
// A final symbolic link is not followed; a file or link where the folder
// should be is refused rather than hashed.
[[nodiscard]] Result<std::optional<std::string>> skill_fingerprint(const std::filesystem::path& path);

} // namespace quv::core
