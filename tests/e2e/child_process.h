#pragma once

// A child process for end-to-end tests: started with arguments and extra
// environment, its standard error kept in a file, ended on destruction
// together with what it started (WebKitWebDriver leaves the application it
// launched running when it is ended itself).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quv::testing {

class ChildProcess {
public:
    // Its standard output goes to `stdout_file`, or nowhere.
    ChildProcess(std::vector<std::string> command, std::filesystem::path stderr_file,
        const std::filesystem::path& stdout_file = "/dev/null");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // The exit status once the process ended within `limit`, else none.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    std::string standard_error() const;

private:
    pid_t m_pid { -1 };
    std::filesystem::path m_stderr_file;
};

// A process as listed at one moment: its number and when it started, which
// tells it from a later process given the same number.
struct ProcessEntry {
    pid_t pid { 0 };
    unsigned long long started { 0 };
};

// The processes `ancestor` started, and those they started in turn, as the
// system lists them now.
std::vector<ProcessEntry> descendants_of(pid_t ancestor);

// The first process with the executable `program` whose parent is `parent`;
// none when there is none.
std::optional<ProcessEntry> child_running(pid_t parent, const std::filesystem::path& program);

// Whether `process` has ended (or only waits for its parent to reap it)
// within `limit`; for processes that need not be this process's children.
bool ends_within(const ProcessEntry& process, std::chrono::milliseconds limit);

// Sends the signal to each of the processes that is still running.
void signal_processes(const std::vector<ProcessEntry>& processes, int number);

// Ends processes that need not be this process's children: asks each that
// still runs to end (SIGTERM) and kills those still running after `grace`.
void end_processes(const std::vector<ProcessEntry>& processes, std::chrono::milliseconds grace);

} // namespace quv::testing
