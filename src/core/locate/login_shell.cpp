#include "core/locate/login_shell.h"

#include <array>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "core/files/file_status.h"
#include "core/locate/spawn.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::core::locate {

namespace {

constexpr std::string_view marker = "__QUV_PATH__";
constexpr size_t read_block = 4096;
constexpr size_t output_cap = 262144;

std::string probe_script()
{
    auto quoted = std::string("'") + std::string(marker) + "'";
    return "printf '%s' " + quoted + "; /usr/bin/printenv PATH; printf '%s' " + quoted;
}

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

// The one message the pipe reader sends to the waiting caller.
struct Channel {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<std::string> text;
};

void read_output(int fd, std::shared_ptr<Channel> channel)
{
    std::string buffer;
    std::string decoded;
    std::array<char, read_block> block {};
    while (buffer.size() < output_cap) {
        auto count = ::read(fd, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        buffer.append(block.data(), static_cast<size_t>(count));
        decoded = util::text::lossy_utf8(buffer);
        if (extract_path(decoded))
            break;
    }
    {
        std::lock_guard lock(channel->mutex);
        channel->text = util::text::lossy_utf8(buffer);
    }
    channel->ready.notify_one();
    ::close(fd);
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

std::optional<std::string> shell_path(const std::filesystem::path& shell, std::chrono::milliseconds timeout)
{
    std::array<int, 2> pipe_ends {};
    if (::pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
        return std::nullopt;
    auto pid = start_shell(shell, pipe_ends[1]);
    ::close(pipe_ends[1]);
    if (!pid) {
        ::close(pipe_ends[0]);
        return std::nullopt;
    }

    auto channel = std::make_shared<Channel>();
    std::thread(read_output, pipe_ends[0], channel).detach();

    std::optional<std::string> text;
    {
        std::unique_lock lock(channel->mutex);
        channel->ready.wait_for(lock, timeout, [&] { return channel->text.has_value(); });
        text = channel->text;
    }
    end_group(*pid);
    if (!text)
        return std::nullopt;
    return extract_path(*text);
}

std::filesystem::path login_shell(const Environment& environment)
{
    if (auto shell = environment.non_empty("SHELL"); shell && shell->starts_with('/')) {
        if (regular_file_at(*shell))
            return *shell;
    }
    return environment.account_shell();
}

LoginShellPath::LoginShellPath(Probe probe)
    : m_probe(std::move(probe))
{
}

std::shared_ptr<LoginShellPath> LoginShellPath::probing(std::shared_ptr<const Environment> environment)
{
    return std::make_shared<LoginShellPath>([environment = std::move(environment)] {
        return shell_path(login_shell(*environment), login_shell_timeout);
    });
}

std::shared_ptr<LoginShellPath> LoginShellPath::fixed(std::vector<std::string> folders)
{
    auto path = std::make_shared<LoginShellPath>(Probe {});
    std::call_once(path->m_once, [&] { path->m_folders = std::move(folders); });
    return path;
}

const std::vector<std::string>& LoginShellPath::folders()
{
    std::call_once(m_once, [this] {
        auto text = m_probe ? m_probe() : std::nullopt;
        if (!text)
            return;
        size_t start = 0;
        while (true) {
            auto end = text->find(':', start);
            m_folders.push_back(text->substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    });
    return m_folders;
}

} // namespace quv::core::locate
