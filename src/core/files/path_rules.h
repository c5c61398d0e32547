#pragma once

// Checks applied before the install manager touches the user's folders or
// trusts a path that came from an archive, a repository or a link.

#include <filesystem>
#include <string_view>

#include "util/result/result.h"

namespace quv::core {

// Fails when the path itself is a symbolic link, or when any of its ancestors
// is a symbolic link not owned by the superuser. Components that do not exist yet pass. The check and a later
// write are not atomic; a link created in between goes unnoticed.
[[nodiscard]] Status refuse_symlinks(const std::filesystem::path& path);

// Accepts a relative "/"-separated path that stays inside its folder and is a
// portable file name on every system the skills may travel to.
[[nodiscard]] Status safe_relative(std::string_view text);

// Whether a text may name a skill folder in an agent's skills folder.
[[nodiscard]] bool valid_skill_name(std::string_view text);

} // namespace quv::core
