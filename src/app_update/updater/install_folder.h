#pragma once

// Replaces the installed application folder as a whole with the one in a
// release archive (a gzip-compressed tar holding one top folder with the
// executable `quv-skills` and the marker `.quv-app`). The archive is
// unpacked into a fresh `.quv-update-…` folder beside the installed one,
// the two are exchanged in one atomic rename, and the old tree is removed.
// Where the file system cannot exchange them, nothing changes.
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
// The refusal where the file system cannot exchange the two folders, which
// the start tells before anything is downloaded (`reason_no_exchange`); here
// for a file system that changed since.
inline constexpr std::string_view cannot_exchange_text
    = "The disk that holds QUV skills cannot swap its folder for the new one in one step, so the update was "
      "not "
      "installed. Move QUV skills to a folder on a local disk to get updates.";

[[nodiscard]] quv::Status install_folder(const std::filesystem::path& installed, std::string_view archive);

// Removes `.quv-update-…` folders an interrupted install left beside the
// installed folder, under the update lock; while another process installs,
// it leaves everything as it is.
void remove_install_leftovers(const std::filesystem::path& installed);

} // namespace quv::app_update
