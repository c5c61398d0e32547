#pragma once

#include <filesystem>

#include "util/result/result.h"

namespace quv::core {

// Renames a folder in one step and never replaces anything at the
// destination, even what appeared after the last check: the kernel refuses
// the rename instead.
[[nodiscard]] Status move_folder(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quv::core
