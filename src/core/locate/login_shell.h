#pragma once

// The PATH of the user's login shell. The application starts from the desktop
// with a minimal PATH, so agent tools installed through the shell's start-up
// files are only found with the folders the login shell itself would search.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/environment/environment.h"

namespace quv::core::locate {

inline constexpr std::chrono::seconds login_shell_timeout { 4 };

// Runs the shell as an interactive login shell in a session of its own (so it
// never takes the terminal) and answers the PATH it prints between two
// markers. The shell is killed and reaped when it is still running after the
// text arrived, the time-out passed or `stop` was requested (then it answers
// none at once); its output is read up to 256 KiB.
[[nodiscard]] std::optional<std::string> shell_path(
    const std::filesystem::path& shell, std::chrono::milliseconds timeout, const std::stop_token& stop = {});

// SHELL when it names an absolute regular file, else the account's shell.
[[nodiscard]] std::filesystem::path login_shell(const Environment& environment);

// The login shell's PATH folders, probed once on first use and then fixed for
// the life of this object, even when the probe failed. The application keeps
// one for the whole process; callers block while the first one probes.
class LoginShellPath {
public:
    // Gets a token that `stop` triggers.
    using Probe = std::function<std::optional<std::string>(const std::stop_token&)>;

    explicit LoginShellPath(Probe probe);

    // Probes the login shell chosen from the environment with the standard
    // time-out.
    [[nodiscard]] static std::shared_ptr<LoginShellPath> probing(
        std::shared_ptr<const Environment> environment);
    // A list that is never probed.
    [[nodiscard]] static std::shared_ptr<LoginShellPath> fixed(std::vector<std::string> folders);

    [[nodiscard]] const std::vector<std::string>& folders();

    // For shutdown: a probe under way ends at once and finds nothing, and so
    // does a probe that has not begun, so nobody waits for the shell.
    void stop();

private:
    Probe m_probe;
    std::stop_source m_stop;
    std::once_flag m_once;
    std::vector<std::string> m_folders;
};

} // namespace quv::core::locate
