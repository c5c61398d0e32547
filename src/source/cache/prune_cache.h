#pragma once

#include <cstdint>
#include <filesystem>

namespace quv::source {

// Pruning starts when the copies in the folder hold this much: 48 MiB.
inline constexpr std::uintmax_t cache_folder_limit = 50'331'648;

// Deletes copies, oldest modification first, until the regular "*.json" files
// of the folder hold less than `cache_folder_limit` bytes. Temporary files of
// writers in progress are neither counted nor deleted. Entries that cannot be
// read are skipped; a copy that cannot be deleted stays counted.
void prune_cache(const std::filesystem::path& folder);

} // namespace quv::source
