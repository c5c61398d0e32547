/*
 * Carries a signal from its handler through a pipe to a watcher thread, which can take locks, list
 * processes and delete files where a handler cannot. The constructor starts the watcher and then
 * installs the handlers; the destructor undoes this in reverse. Code that starts a process holds
 * the lock from starting() meanwhile, so the watcher's listing cannot miss it.
 */
#include "shell/ending_on_signal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "e2e/child_process.h"

namespace quv::bench {
namespace {

constexpr std::array<int, 3> ending_signals { SIGINT, SIGTERM, SIGHUP };

// The handler may only write: the watcher thread does the ending.
int signal_pipe = -1;

std::mutex starting_processes;
// Guarded by starting_processes; once set it stays set, as the process is about to exit.
bool ending = false;

void on_signal(int number)
{
    // The handled numbers fit a byte and are never zero, which is kept for the destructor's
    // message.
    auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] auto written = ::write(signal_pipe, &byte, 1);
}

} // namespace

EndingOnSignal::EndingOnSignal(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    if (signal_pipe != -1)
        throw std::logic_error("one EndingOnSignal at a time");
    if (::pipe2(m_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for the signals");
    // Set before the handlers are installed, so the first signal already has a pipe to write to.
    signal_pipe = m_pipe[1];
    m_watcher = std::thread([this] { watch(); });
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : ending_signals)
        ::sigaction(number, &action, nullptr);
}

EndingOnSignal::~EndingOnSignal()
{
    for (int number : ending_signals)
        std::signal(number, SIG_DFL);
    // A zero byte is no signal: the watcher ends.
    unsigned char nothing = 0;
    [[maybe_unused]] auto written = ::write(m_pipe[1], &nothing, 1);
    m_watcher.join();
    signal_pipe = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

std::unique_lock<std::mutex> EndingOnSignal::starting()
{
    std::unique_lock lock(starting_processes);
    if (ending)
        throw std::runtime_error("ending on a signal");
    return lock;
}

void EndingOnSignal::watch()
{
    unsigned char number = 0;
    while (::read(m_pipe[0], &number, 1) < 0 && errno == EINTR) { }
    if (number == 0)
        return;
    std::fprintf(stderr, "\nended by signal %d: ending the processes it started\n", number);
    {
        // Waits for a start in progress; later ones throw in starting().
        std::lock_guard lock(starting_processes);
        ending = true;
    }
    // Stopped, a process starts nothing more (a driver its application, an
    // application its web processes); one started before it stopped shows
    // in the next listing.
    std::vector<testing::ProcessEntry> stopped;
    // Repeats until a pass finds nothing new: a child started just before its parent stopped shows
    // in the next pass.
    for (bool found_more = true; found_more;) {
        found_more = false;
        for (const auto& process : testing::descendants_of(::getpid())) {
            bool known = std::any_of(stopped.begin(), stopped.end(),
                [&](const testing::ProcessEntry& one) { return one.pid == process.pid; });
            if (known)
                continue;
            testing::signal_processes({ process }, SIGSTOP);
            stopped.push_back(process);
            found_more = true;
        }
    }
    testing::signal_processes(stopped, SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    // _exit flushes no streams and runs no destructors, so stdout is flushed here. SIGINT (2)
    // gives 130.
    std::fflush(stdout);
    ::_exit(128 + number);
}

} // namespace quv::bench
