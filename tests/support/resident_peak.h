#pragma once

// How much memory a step makes resident at its peak, for tests that hold a
// step to a bound on memory (not on time, which benchmarks measure).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace quv::testing {

// The bytes a line of this process's status tells in kibibytes ("VmRSS:",
// "VmHWM:"); 0 where there is no such line.
inline std::size_t status_bytes(const char* name)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    std::size_t kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, name, std::strlen(name)) == 0)
            kib = std::strtoull(line + std::strlen(name), nullptr, 10);
    }
    std::fclose(status);
    return kib * 1024;
}

struct ResidentPeak {
    // How much more was resident at the step's peak than before it.
    std::size_t bytes { 0 };
    // What the step answered.
    bool answer { false };
};

// Runs `step` in a process of its own, forked from this one, whose peak no
// earlier test has raised.
inline ResidentPeak resident_peak_of(const std::function<bool()>& step)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    pid_t child = ::fork();
    if (child == 0) {
        auto before = status_bytes("VmRSS:");
        ResidentPeak measured;
        measured.answer = step();
        auto peak = status_bytes("VmHWM:");
        measured.bytes = peak > before ? peak - before : 0;
        ::_exit(::write(channel[1], &measured, sizeof measured) == sizeof measured ? 0 : 1);
    }
    ::close(channel[1]);
    ResidentPeak measured;
    auto got = child > 0 ? ::read(channel[0], &measured, sizeof measured) : -1;
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (got != sizeof measured || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measuring process failed");
    return measured;
}

} // namespace quv::testing
