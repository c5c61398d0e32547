#pragma once

// A child process for end-to-end tests: started with arguments and extra
// environment, its standard error kept in a file, ended on destruction.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quv::testing {

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> command, std::filesystem::path stderr_file);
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

} // namespace quv::testing
