#pragma once

#include <filesystem>
#include <vector>

namespace quv::core::locate {

// The bin folders of the node versions nvm installed under the home folder,
// newest first by version number.
[[nodiscard]] std::vector<std::filesystem::path> nvm_versions(const std::filesystem::path& home);

} // namespace quv::core::locate
