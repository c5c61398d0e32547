/*
 * Learns the PATH of the user's login shell by running that shell with a small script and reading
 * its output through a pipe. StartedShell owns the process and the read end. shell_path starts and
 * reads in one go, while LoginShellPath can start the shell in begin() and collect the answer at
 * the first folders() call, which splits it and keeps the list. The probe is handed over under
 * m_mutex but runs outside it, and m_once makes its result final. A stop request reaches a running
 * probe through its token.
 */
#include "core/locate/login_shell.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

#include "core/files/file_status.h"
#include "core/locate/spawn.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::core::locate {

namespace {

constexpr std::string_view marker = "__QUV_PATH__";
constexpr size_t read_block = 4096;
constexpr size_t output_cap = 262144;
constexpr std::chrono::milliseconds stop_check_interval { 50 };

std::string probe_script()
{
    auto quoted = std::string("'") + std::string(marker) + "'";
    // The markers fence the value off from whatever the start-up files print. printenv is called
    // by its full path, so it needs no working PATH, and it prints the colon form even in a shell
    // such as fish that keeps PATH as a list.
    return "printf '%s' " + quoted + "; /usr/bin/printenv PATH; printf '%s' " + quoted;
}

// Both markers are needed: with only the first, the value may still be incomplete. The line end
// that printenv adds is trimmed off, and an empty value counts as no answer.
std::optional<std::string> extract_path(std::string_view text)
{
    auto first = text.find(marker);
    if (first == std::string_view::npos)
        return std::nullopt;
    auto start = first + marker.size();
    auto second = text.find(marker, start);
    if (second == std::string_view::npos)
        return std::nullopt;
    auto path = util::text::trim(text.substr(start, second - start));
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    return std::string(path);
}

// Reads the probe's output until both markers came, the shell closed it,
// 256 KiB arrived, the deadline passed or a stop was requested, and answers
// what came. What is already in the pipe is read even past the deadline. The
// waits are short slices, so a stop ends it within one.
std::string read_output(int fd, std::chrono::steady_clock::time_point deadline, const std::stop_token& stop)
{
    using Clock = std::chrono::steady_clock;
    std::string buffer;
    std::array<char, read_block> block {};
    // The cap is tested before a read, so the text can pass it by less than one block: at 262143
    // bytes one more read may still add 4096.
    while (buffer.size() < output_cap && !stop.stop_requested()) {
        // Rounded up, so a remainder of 0.3 ms counts as 1 ms and not as an expired deadline. Held
        // at zero or above, since poll waits without limit on a negative time.
        auto left = std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
            std::chrono::milliseconds::zero());
        pollfd readable { .fd = fd, .events = POLLIN, .revents = 0 };
        int ready = ::poll(&readable, 1, static_cast<int>(std::min(left, stop_check_interval).count()));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0) {
            if (left == std::chrono::milliseconds::zero())
                break;
            continue;
        }
        auto count = ::read(fd, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        buffer.append(block.data(), static_cast<size_t>(count));
        // The whole buffer is searched again after a read, as a marker may be split between two
        // blocks.
        if (extract_path(util::text::lossy_utf8(buffer)))
            break;
    }
    return util::text::lossy_utf8(buffer);
}

std::optional<pid_t> start_shell(const std::filesystem::path& shell, int write_end)
{
    // A session of its own: an interactive shell must not grab the terminal
    // of the application, and the whole group can be killed at once.
    auto pid = spawn({
        .program = shell,
        .arguments = { "-l", "-i", "-c", probe_script() },
        .working_folder = std::nullopt,
        .output = write_end,
        .errors = -1,
        .detach = Detach::session,
    });
    if (!pid)
        return std::nullopt;
    return *pid;
}

} // namespace

std::optional<std::string> shell_path(
    const std::filesystem::path& shell, std::chrono::milliseconds timeout, const std::stop_token& stop)
{
    if (stop.stop_requested())
        return std::nullopt;
    auto started = StartedShell::start(shell);
    if (!started)
        return std::nullopt;
    return started->path(timeout, stop);
}

std::unique_ptr<StartedShell> StartedShell::start(const std::filesystem::path& shell)
{
    std::array<int, 2> pipe_ends {};
    // Close-on-exec keeps both ends out of other programs this process starts; a copy of the write
    // end held there would delay the end of output.
    if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
        return nullptr;
    // This process closes its write end whether or not the shell started: while it stayed open,
    // the read end would never report the end of output.
    auto pid = start_shell(shell, pipe_ends[1]);
    ::close(pipe_ends[1]);
    if (!pid) {
        ::close(pipe_ends[0]);
        return nullptr;
    }
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<StartedShell>(new StartedShell(*pid, pipe_ends[0]));
}

StartedShell::StartedShell(pid_t pid, int output)
    : m_pid(pid)
    , m_output(output)
    , m_started(std::chrono::steady_clock::now())
{
}

StartedShell::~StartedShell()
{
    end();
}

std::optional<std::string> StartedShell::path(std::chrono::milliseconds timeout, const std::stop_token& stop)
{
    if (m_ended)
        return std::nullopt;
    auto text = read_output(m_output, m_started + timeout, stop);
    end();
    return extract_path(text);
}

void StartedShell::end()
{
    // Both path() and the destructor come here. The flag keeps the process id and the descriptor,
    // which the system may hand out again, from being killed or closed a second time.
    if (m_ended)
        return;
    m_ended = true;
    end_group(m_pid);
    ::close(m_output);
}

std::filesystem::path login_shell(const Environment& environment)
{
    if (auto shell = environment.non_empty("SHELL"); shell && shell->starts_with('/')) {
        if (regular_file_at(*shell))
            return *shell;
    }
    return environment.account_shell();
}

LoginShellPath::LoginShellPath(Probe probe, Prepare prepare)
    : m_probe(std::move(probe))
    , m_prepare(std::move(prepare))
{
}

LoginShellPath::~LoginShellPath() = default;

std::shared_ptr<LoginShellPath> LoginShellPath::probing(std::shared_ptr<const Environment> environment)
{
    auto probe = [environment](const std::stop_token& stop) {
        return shell_path(login_shell(*environment), login_shell_timeout, stop);
    };
    auto prepare = [environment]() -> Probe {
        std::shared_ptr<StartedShell> started = StartedShell::start(login_shell(*environment));
        // std::function needs a copyable callable, hence the shared pointer; the shell is ended at
        // the latest when the last copy of this probe goes. A shell that failed to start gives no
        // answer and is not tried again.
        return [started](const std::stop_token& stop) -> std::optional<std::string> {
            if (!started || stop.stop_requested())
                return std::nullopt;
            return started->path(login_shell_timeout, stop);
        };
    };
    return std::make_shared<LoginShellPath>(std::move(probe), std::move(prepare));
}

std::shared_ptr<LoginShellPath> LoginShellPath::fixed(std::vector<std::string> folders)
{
    auto path = std::make_shared<LoginShellPath>(Probe {});
    // Uses up the once flag, so folders() skips its probe and answers this list.
    std::call_once(path->m_once, [&] { path->m_folders = std::move(folders); });
    return path;
}

void LoginShellPath::begin()
{
    std::lock_guard guard(m_mutex);
    if (m_taken || !m_prepare || m_stop.stop_requested())
        return;
    // Emptying m_prepare makes a second begin() return early. The lock is held during the start,
    // so a folders() call meanwhile waits and then takes the started probe instead of running a
    // second shell.
    m_probe = std::exchange(m_prepare, {})();
    m_begun = true;
}

void LoginShellPath::stop()
{
    // Requested before the lock is taken: a begin() that gets the lock later starts nothing, and
    // one that holds it now has set m_begun by the time the lock is free.
    m_stop.request_stop();
    // A shell started ahead and never collected is killed as this goes,
    // outside the lock.
    Probe dropped;
    {
        std::lock_guard guard(m_mutex);
        // A probe already taken belongs to folders(), where the token ends it.
        if (m_begun && !m_taken)
            dropped = std::exchange(m_probe, {});
    }
}

const std::vector<std::string>& LoginShellPath::folders()
{
    std::call_once(m_once, [this] {
        Probe probe;
        {
            std::lock_guard guard(m_mutex);
            m_taken = true;
            m_prepare = {};
            // Moved out so that it runs without the lock, and stop() need not wait for the shell
            // to get it.
            probe = std::exchange(m_probe, {});
        }
        auto text = probe ? probe(m_stop.get_token()) : std::nullopt;
        if (!text)
            return;
        size_t start = 0;
        while (true) {
            auto end = text->find(':', start);
            // In "/a:/b" the colon is at 2, which gives "/a" and a new start of 3; then none is
            // left, and npos takes the rest, "/b".
            m_folders.push_back(text->substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    });
    return m_folders;
}

} // namespace quv::core::locate
