#include "find_skill/agents/run.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "core/files/file_descriptor.h"
#include "core/locate/spawn.h"
#include "util/text/utf8.h"

namespace quv::find_skill::agents {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t read_block = 4096;
constexpr auto poll_interval = std::chrono::milliseconds(30);
// A process that left the group (a new session of its own) may still hold a
// pipe after the group died; the drains give up on it after this.
constexpr auto drain_grace = std::chrono::seconds(2);

struct Pipe {
    core::FileDescriptor read;
    std::optional<core::FileDescriptor> write;
};

Result<Pipe, int> open_pipe()
{
    std::array<int, 2> ends {};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return tl::unexpected(errno);
    return Pipe { core::FileDescriptor(ends[0]),
        std::optional<core::FileDescriptor>(std::in_place, ends[1]) };
}

// Reads a pipe to its end, keeping the newest bytes, until end of file, an
// error, or the give-up time set once the group is gone.
class Drain {
public:
    explicit Drain(core::FileDescriptor fd)
        : m_fd(std::move(fd))
    {
    }

    void give_up_at(Clock::time_point when) { m_give_up.store(when.time_since_epoch().count()); }

    std::string operator()()
    {
        std::string kept;
        std::array<char, read_block> block {};
        while (Clock::now().time_since_epoch().count() < m_give_up.load()) {
            pollfd ready { m_fd.get(), POLLIN, 0 };
            int polled = ::poll(&ready, 1, static_cast<int>(poll_interval.count()));
            if (polled < 0 && errno != EINTR)
                break;
            if (polled <= 0)
                continue;
            auto count = ::read(m_fd.get(), block.data(), block.size());
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (count <= 0)
                break;
            kept.append(block.data(), static_cast<std::size_t>(count));
            // Trimmed in steps, so that a flood costs linear time.
            if (kept.size() > 2 * kept_output_bytes)
                kept.erase(0, kept.size() - kept_output_bytes);
        }
        if (kept.size() > kept_output_bytes)
            kept.erase(0, kept.size() - kept_output_bytes);
        return util::text::lossy_utf8(kept);
    }

private:
    core::FileDescriptor m_fd;
    std::atomic<Clock::rep> m_give_up { Clock::time_point::max().time_since_epoch().count() };
};

} // namespace

Result<Output, RunFailure> run(const std::filesystem::path& program, const std::filesystem::path& folder,
    const std::vector<std::string>& arguments, std::chrono::seconds limit, std::stop_token stop)
{
    auto out_pipe = open_pipe();
    auto err_pipe = open_pipe();
    if (!out_pipe || !err_pipe)
        return tl::unexpected(
            RunFailure { RunFailure::Kind::os_error, out_pipe ? err_pipe.error() : out_pipe.error() });
    auto started = core::locate::spawn({
        .program = program,
        .arguments = arguments,
        .working_folder = folder,
        .output = out_pipe->write->get(),
        .errors = err_pipe->write->get(),
        .detach = core::locate::Detach::group,
    });
    if (!started)
        return tl::unexpected(RunFailure { RunFailure::Kind::os_error, started.error() });
    pid_t pid = *started;
    // Only the tool holds the write ends now: its end closes the pipes.
    out_pipe->write.reset();
    err_pipe->write.reset();

    Drain out_drain(std::move(out_pipe->read));
    Drain err_drain(std::move(err_pipe->read));
    std::future<std::string> out_text;
    std::future<std::string> err_text;
    try {
        out_text = std::async(std::launch::async, std::ref(out_drain));
        err_text = std::async(std::launch::async, std::ref(err_drain));
    } catch (...) {
        core::locate::end_group(pid);
        out_drain.give_up_at(Clock::now());
        err_drain.give_up_at(Clock::now());
        throw;
    }

    auto deadline = Clock::now() + limit;
    Result<std::optional<core::locate::Exit>, int> ended = std::optional<core::locate::Exit>();
    bool stopped = false;
    while (true) {
        ended = core::locate::peek_exit(pid);
        if (!ended || *ended || Clock::now() >= deadline)
            break;
        if (stop.stop_requested()) {
            stopped = true;
            break;
        }
        std::this_thread::sleep_for(poll_interval);
    }
    // The leader is reaped only after the kill, so the group's id is still
    // ours when the signal goes out.
    core::locate::end_group(pid);
    auto give_up = Clock::now() + drain_grace;
    out_drain.give_up_at(give_up);
    err_drain.give_up_at(give_up);

    if (!ended)
        return tl::unexpected(RunFailure { RunFailure::Kind::os_error, ended.error() });
    if (!*ended)
        return tl::unexpected(
            RunFailure { stopped ? RunFailure::Kind::stopped : RunFailure::Kind::timeout, 0 });
    auto take = [](std::future<std::string>& text) {
        try {
            return text.get();
        } catch (...) {
            return std::string();
        }
    };
    return Output { take(out_text), take(err_text), (*ended)->success };
}

} // namespace quv::find_skill::agents
