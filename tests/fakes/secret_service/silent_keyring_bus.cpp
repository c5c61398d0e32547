/*
 * Runs a private D-Bus daemon and the silent service as child processes and follows both through
 * their standard output. The constructor starts the bus, takes its address from the first line,
 * exports it, and only then starts the service, which finds the bus through the environment. After
 * the service's "ready", its further lines are read by next_dropped_call(). The environment change
 * is process-wide and is undone on destruction.
 */
#include "fakes/secret_service/silent_keyring_bus.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quv::fakes {
namespace {

// Bounds the wait for one whole line, not for each read.
constexpr auto line_wait = std::chrono::seconds(60);

// A session bus that starts no services of its own (no accessibility bus,
// no real keyring): only what the test starts is on it.
constexpr std::string_view bus_configuration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

SilentKeyringBus::Child SilentKeyringBus::spawn(const std::vector<std::string>& arguments)
{
    // The pointers borrow from `arguments`, which outlives the spawn call; the null entry ends the
    // list.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipe_ends[2];
    // Close-on-exec keeps both ends out of other children; the duplicate made on descriptor 1 does
    // not carry the flag, so the child keeps its output.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    Child child;
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    // The parent's write end is closed next, or reading would never reach end of file once the
    // child has exited.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    child.out = pipe_ends[0];
    return child;
}

void SilentKeyringBus::end(Child& child)
{
    // The guard matters: kill() with -1 would signal every process the user may signal. waitpid()
    // then blocks until the child is gone and leaves no zombie.
    if (child.pid > 0) {
        ::kill(child.pid, SIGTERM);
        ::waitpid(child.pid, nullptr, 0);
    }
    if (child.out >= 0)
        ::close(child.out);
    // Resetting the child makes a second end() do nothing.
    child = {};
}

std::optional<std::string> SilentKeyringBus::next_line(Child& child)
{
    auto deadline = std::chrono::steady_clock::now() + line_wait;
    for (;;) {
        // One read can bring several lines. After "dropped A\ndropped B\n" this call returns
        // "dropped A", and the next takes "dropped B" from `pending` without reading.
        if (auto end = child.pending.find('\n'); end != std::string::npos) {
            std::string line = child.pending.substr(0, end);
            child.pending.erase(0, end + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable { .fd = child.out, .events = POLLIN, .revents = 0 };
        // A child without a pipe, a spent deadline and a failed or timed-out poll all give no
        // line.
        if (child.out < 0 || left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char piece[512];
        auto got = ::read(child.out, piece, sizeof piece);
        if (got <= 0)
            return std::nullopt;
        child.pending.append(piece, static_cast<std::size_t>(got));
    }
}

SilentKeyringBus::SilentKeyringBus()
{
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        m_previous_address = previous;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // daemon reads it.
    std::ofstream(m_configuration.path() / "bus.conf") << bus_configuration;
    // With --nofork the spawned pid stays the daemon's own, which end() needs to stop it.
    m_bus = spawn({ "dbus-daemon", "--config-file=" + (m_configuration.path() / "bus.conf").string(), "--nofork",
        "--print-address" });
    m_address = next_line(m_bus).value_or("");
    if (m_address.empty())
        return;
    // The service finds its bus in its environment; so does whoever the
    // test points at it.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    m_service = spawn({ QUV_SILENT_SECRET_SERVICE });
    // A timeout or an early exit gives no line, which compares unequal and leaves `m_ready` false.
    m_ready = next_line(m_service) == "ready";
}

SilentKeyringBus::~SilentKeyringBus()
{
    end(m_service);
    end(m_bus);
    if (m_previous_address)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_previous_address->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

std::optional<std::string> SilentKeyringBus::next_dropped_call()
{
    auto line = next_line(m_service);
    constexpr std::string_view prefix = "dropped ";
    // Any other line counts as no call. "dropped OpenSession" gives "OpenSession".
    if (!line || !line->starts_with(prefix))
        return std::nullopt;
    return line->substr(prefix.size());
}

} // namespace quv::fakes
