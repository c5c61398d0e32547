#pragma once

// The project scan: the needs a project's own manifests show, found without
// asking any agent.

#include <filesystem>
#include <vector>

#include "find_skill/needs/need.h"

namespace quv::find_skill::project {

// Services of the compose files first, in the order found, then the rows of
// the dependency table the manifests name, cleaned to at most five. Files
// that are missing, linked, too large, not UTF-8 or unparsable add nothing.
[[nodiscard]] std::vector<Need> needs(const std::filesystem::path& project);

} // namespace quv::find_skill::project
