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
#include <sys/types.h>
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

// The two halves of `shell_path`, for a shell started well before its answer
// is wanted: it runs meanwhile as a process of its own, and its output waits
// in the pipe. Dropping one whose answer was never read kills and reaps it.
class StartedShell {
public:
    // None when the shell cannot start.
    [[nodiscard]] static std::unique_ptr<StartedShell> start(const std::filesystem::path& shell);

    StartedShell(const StartedShell&) = delete;
    StartedShell& operator=(const StartedShell&) = delete;
    ~StartedShell();

    // The PATH the shell printed, read as `shell_path` reads it, the
    // time-out counted from the start: what the shell printed before the
    // time-out is read even when the time-out has passed since. The shell is
    // ended afterwards; a second call answers none.
    [[nodiscard]] std::optional<std::string> path(
        std::chrono::milliseconds timeout, const std::stop_token& stop);

private:
    StartedShell(pid_t pid, int output);
    void end();

    pid_t m_pid;
    int m_output;
    std::chrono::steady_clock::time_point m_started;
    bool m_ended { false };
};

// SHELL when it names an absolute regular file, else the account's shell.
[[nodiscard]] std::filesystem::path login_shell(const Environment& environment);

// The login shell's PATH folders, probed once on first use and then fixed for
// the life of this object, even when the probe failed. The application keeps
// one for the whole process; callers block while the first one probes.
class LoginShellPath {
public:
    // Gets a token that `stop` triggers.
    using Probe = std::function<std::optional<std::string>(const std::stop_token&)>;
    // Starts a probe's slow part ahead of its use and answers the probe that
    // collects its result.
    using Prepare = std::function<Probe()>;

    explicit LoginShellPath(Probe probe, Prepare prepare = {});
    // Ends a shell started ahead whose answer was never wanted.
    ~LoginShellPath();
    LoginShellPath(const LoginShellPath&) = delete;
    LoginShellPath& operator=(const LoginShellPath&) = delete;

    // Probes the login shell chosen from the environment with the standard
    // time-out; `begin` starts the shell ahead.
    [[nodiscard]] static std::shared_ptr<LoginShellPath> probing(
        std::shared_ptr<const Environment> environment);
    // A list that is never probed.
    [[nodiscard]] static std::shared_ptr<LoginShellPath> fixed(std::vector<std::string> folders);

    // Starts the probe now, without waiting for it, so that the first use
    // only collects its answer; still one probe per object. Does nothing
    // without a way to start ahead, or once the probe began, was used or was
    // stopped.
    void begin();

    [[nodiscard]] const std::vector<std::string>& folders();

    // For shutdown: a probe under way ends at once and finds nothing, and so
    // does a probe that has not begun or was only started ahead (its shell
    // is killed), so nobody waits for the shell.
    void stop();

private:
    // Guards the probe until the first use takes it.
    std::mutex m_mutex;
    Probe m_probe;
    Prepare m_prepare;
    bool m_begun { false };
    bool m_taken { false };
    std::stop_source m_stop;
    std::once_flag m_once;
    std::vector<std::string> m_folders;
};

} // namespace quv::core::locate
