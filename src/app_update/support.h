#pragma once

// Whether this copy of the application may replace itself where it is
// installed. An installed copy is a folder unpacked from a release archive:
// the executable with the marker file `.quv-app` beside it. The folder is
// replaced as a whole, so the user must be able to write both the folder and
// the folder that holds it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace quv::app_update {

inline constexpr std::string_view install_marker = ".quv-app";
inline constexpr std::string_view reason_not_installed = "not-installed";
inline constexpr std::string_view reason_not_writable = "move-to-applications";

struct SupportProbe {
    // The running executable's path; none when the system cannot tell.
    std::function<std::optional<std::filesystem::path>()> executable;
    // Whether the user may create and remove entries in a folder.
    std::function<bool(const std::filesystem::path& folder)> writable;

    // `/proc/self/exe` and access(2).
    static SupportProbe for_process();
};

// None when updates are supported; else "not-installed" (no marker beside
// the executable) or "move-to-applications" (a folder the user cannot
// change). An executable path that cannot be found counts as supported.
[[nodiscard]] std::optional<std::string_view> support_reason(const SupportProbe& probe);

} // namespace quv::app_update
