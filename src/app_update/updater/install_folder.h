#pragma once

// Replaces the installed application folder as a whole with the one in a
// release archive (a gzip-compressed tar holding one top folder with the
// executable `quv-skills` and the marker `.quv-app`). The archive is
// unpacked into a fresh `.quv-update-…` folder beside the installed one,
// the two are exchanged in one atomic rename, and the old tree is removed.
// The update lock beside them (`UpdateLock`) refuses a second install at
// the same time and goes once the install ends; a failure before the
// exchange changes nothing. Entries are written only within the sizes they
// declare: links, devices, sparse files and blocks past an entry's size are
// refused.

#include <filesystem>
#include <string_view>

#include "util/result/result.h"

namespace quv::app_update {

inline constexpr std::string_view installed_executable = "quv-skills";

[[nodiscard]] quv::Status install_folder(const std::filesystem::path& installed, std::string_view archive);

// Removes `.quv-update-…` folders an interrupted install left beside the
// installed folder, under the update lock; while another process installs,
// it leaves everything as it is.
void remove_install_leftovers(const std::filesystem::path& installed);

} // namespace quv::app_update
