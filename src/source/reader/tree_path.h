#pragma once

#include <string_view>

#include "source/cache/source.h"

namespace quv::source {

// Proves that the path is a regular file of the repository at the revision
// by walking GitHub's trees one level at a time (never a recursive listing,
// which GitHub cuts short on large repositories): at most 32 segments, each
// folder a plain tree, the last a plain or executable blob. Symbolic links
// and submodules fail, so a preview never leaves the repository.
[[nodiscard]] Status check_tree_path(const Source& reader, std::string_view github_api, std::string_view repo,
    std::string_view path, std::string_view revision);

} // namespace quv::source
