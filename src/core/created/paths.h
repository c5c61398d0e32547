#pragma once

#include <filesystem>

namespace quv::core::created {

// Component by component, so that "/a/b" and "/a/b/" are one path.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace quv::core::created
