#pragma once

// Whether this copy of the application may replace itself where it is
// installed. An installed copy is a folder unpacked from a release archive:
// the executable with the marker file `.quv-app` beside it. The folder is
// replaced as a whole, so the user must be able to write both the folder and
// the folder that holds it, and its file system must exchange two folders in
// one step: without that, a kill between taking the old folder away and
// putting the new one in place would leave no application to launch (NFS
// and most FUSE file systems refuse the exchange).

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace quv::app_update {

inline constexpr std::string_view install_marker = ".quv-app";
inline constexpr std::string_view reason_not_installed = "not-installed";
inline constexpr std::string_view reason_not_writable = "move-to-applications";
inline constexpr std::string_view reason_no_exchange = "cannot-swap-folders";
// The folders an update works in beside the installed one: its staging
// folder, and the one that tells whether folders can be exchanged there.
inline constexpr std::string_view update_staging_prefix = ".quv-update-";

struct SupportProbe {
    // The running executable's path; none when the system cannot tell.
    std::function<std::optional<std::filesystem::path>()> executable;
    // Whether the user may create and remove entries in a folder.
    std::function<bool(const std::filesystem::path& folder)> writable;
    // Whether the folder's file system exchanges two folders in one step.
    std::function<bool(const std::filesystem::path& folder)> exchanges;

    // `/proc/self/exe`, access(2) and `exchanges_folders_in`.
    static SupportProbe for_process();
};

// Whether two folders made in `folder` (in a `.quv-update-…` folder, which
// goes again, and which the next start removes where a kill left it) can be
// exchanged there in one step. True where it cannot be told.
[[nodiscard]] bool exchanges_folders_in(const std::filesystem::path& folder);

// None when updates are supported; else "not-installed" (no marker beside
// the executable), "move-to-applications" (a folder the user cannot change)
// or "cannot-swap-folders" (a file system without the exchange). An
// executable path that cannot be found counts as supported.
[[nodiscard]] std::optional<std::string_view> support_reason(const SupportProbe& probe);

// Whether the start removes the `.quv-update-…` folders a kill left beside
// the installed folder (`remove_install_leftovers`): wherever the copy is
// installed in a folder the user may change, updates being on or off only
// for want of the exchange, whose probe a kill may have cut short there too.
[[nodiscard]] bool removes_update_leftovers(std::optional<std::string_view> reason);

} // namespace quv::app_update
