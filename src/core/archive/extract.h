#pragma once

// Turns a skill archive held in memory into a checked list of files, never
// touching the disk. Every refusal is a Turkish sentence shown to the user.

#include <string>
#include <string_view>
#include <vector>

#include "util/result/result.h"

namespace quv::core {

struct ExtractedFile {
    // Relative, "/"-separated, accepted by `safe_relative`.
    std::string path;
    std::string bytes;
    // The archive marked the file executable by its owner; the writer gives
    // it the owner-execute bit (and never setuid or setgid), so that scripts
    // shipped with a skill stay runnable.
    bool executable { false };
};

// A GitHub archive of one commit: the files under `directory` (a relative
// path, or "." for the whole tree) below the archive's top folder, with that
// prefix removed. The list holds a "SKILL.md".
[[nodiscard]] Result<std::vector<ExtractedFile>> extract_skill(
    std::string_view archive, std::string_view directory);

// A skills-registry package: every file at its own path, except the
// registry's "_meta.json".
[[nodiscard]] Result<std::vector<ExtractedFile>> extract_skill_flat(std::string_view package);

} // namespace quv::core
