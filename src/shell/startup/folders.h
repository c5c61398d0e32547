#pragma once

// Where the application keeps its own files: the per-user data folder
// `com.quvskills.desktop` (the state folder) and a cache folder beside the
// user's other caches.

#include <filesystem>

#include "core/environment/environment.h"
#include "util/result/result.h"

namespace quv::shell {

inline constexpr std::string_view application_identifier = "com.quvskills.desktop";
// The window's web view keeps its own data in this subfolder of the state
// folder; nothing of this program's own writing is there.
inline constexpr std::string_view webview_data_folder = "webview";

// HOME, else the password database; "Kullanıcı klasörü bulunamadı." when
// neither names a folder.
Result<std::filesystem::path> home_folder(const core::Environment& environment);

// $XDG_DATA_HOME/com.quvskills.desktop, or ~/.local/share/… when the
// variable is unset or not an absolute path.
std::filesystem::path state_folder(const core::Environment& environment, const std::filesystem::path& home);

// $XDG_CACHE_HOME/com.quvskills.desktop, or ~/.cache/….
std::filesystem::path cache_folder(const core::Environment& environment, const std::filesystem::path& home);

// The user's download folder: $XDG_DOWNLOAD_DIR when absolute, else the
// XDG_DOWNLOAD_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME
// expanded), else ~/Downloads.
std::filesystem::path download_folder(const core::Environment& environment, const std::filesystem::path& home);

} // namespace quv::shell
