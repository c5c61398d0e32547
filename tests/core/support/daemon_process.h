#pragma once

// A program a test runs beside itself (a server, a FUSE daemon): a child of
// the test process, which ends with the test process should that die first,
// and which is ended and waited for when the object goes, so that the test
// leaves no process behind, a defunct one included.

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/poll.h"
#include "util/result/result.h"

namespace quv::testing {

// The program's path where it is installed: on PATH, or in the system's
// own folders, which a superuser's PATH may leave out (sshd).
inline std::optional<std::string> find_program(const std::string& name)
{
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin";
    for (std::size_t start = 0; start <= path.size();) {
        auto end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        auto candidate = std::filesystem::path(path.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

class DaemonProcess {
public:
    // Runs `argv` (its first word looked up on PATH) with the given
    // descriptors as its standard input, output and error (-1: /dev/null).
    static Result<DaemonProcess> start(
        const std::vector<std::string>& argv, int input = -1, int output = -1, int errors = -1)
    {
        std::vector<char*> words;
        for (const auto& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        pid_t parent = ::getpid();
        pid_t child = ::fork();
        if (child < 0)
            return fail("fork failed");
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            int nothing = ::open("/dev/null", O_RDWR);
            int wanted[] = { input, output, errors };
            for (int fd = 0; fd < 3; ++fd)
                ::dup2(wanted[fd] >= 0 ? wanted[fd] : nothing, fd);
            ::execvp(words[0], words.data());
            ::_exit(127);
        }
        return DaemonProcess(child);
    }

    DaemonProcess(DaemonProcess&& other) noexcept
        : m_pid(std::exchange(other.m_pid, -1))
        , m_status(other.m_status)
    {
    }
    DaemonProcess& operator=(DaemonProcess&&) = delete;
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;
    ~DaemonProcess() { stop(); }

    pid_t pid() const { return m_pid; }

    // Whether it still runs; once it ended, its wait status is kept.
    bool running()
    {
        if (m_pid < 0)
            return false;
        if (::waitpid(m_pid, &m_status, WNOHANG) != m_pid)
            return true;
        m_pid = -1;
        return false;
    }

    // Waits for it to end by itself for up to `patience`, then ends it.
    void stop(std::chrono::milliseconds patience = std::chrono::milliseconds(0))
    {
        if (m_pid < 0)
            return;
        if (poll_until([&] { return !running(); }, patience))
            return;
        ::kill(m_pid, SIGTERM);
        if (poll_until([&] { return !running(); }, std::chrono::seconds(10)))
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
        m_pid = -1;
    }

    // Waits for it to end and says whether it ended well (exit status 0).
    bool succeeded()
    {
        stop(std::chrono::seconds(60));
        return WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    }

private:
    explicit DaemonProcess(pid_t pid)
        : m_pid(pid)
    {
    }

    pid_t m_pid;
    int m_status { 0 };
};

} // namespace quv::testing
