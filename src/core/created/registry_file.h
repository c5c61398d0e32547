#pragma once

// Loading and saving `created.json`. Callers hold the registry lock.

#include <filesystem>

#include "core/created/registry.h"
#include "util/result/result.h"

namespace quv::core::created {

enum class Damaged {
    // A changing operation is about to save: the damaged file is moved aside
    // first, so that the save cannot destroy what it held.
    set_aside,
    // A lookup: the damaged file reads as empty and stays where it is.
    leave,
};

// A missing file reads as empty; a file that cannot be read fails with the
// system's error.
[[nodiscard]] Result<Registry> load_registry(const std::filesystem::path& state_dir, Damaged damaged);

[[nodiscard]] Status save_registry(const std::filesystem::path& state_dir, const Registry& registry);

} // namespace quv::core::created
