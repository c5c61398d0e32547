#pragma once

// A program run to its end and measured as a whole, for the benchmarks that
// start the headless command runner afresh: the wall time from its start,
// and the processor time, peak memory and page faults the kernel counted for
// it (its own children's included).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace quv::bench {

struct ProgramRun {
    double wall_ms { 0 };
    double cpu_ms { 0 };
    double peak_mib { 0 };
    double page_faults { 0 };
};

inline double milliseconds(const timeval& time)
{
    return double(time.tv_sec) * 1000 + double(time.tv_usec) / 1000;
}

// Runs `arguments` (the program first) in `environment` alone, its standard
// output to `output` and its errors thrown away; `expected` is the exit
// status it must end with.
inline ProgramRun run_program(std::vector<std::string> arguments, std::vector<std::string> environment,
    const std::filesystem::path& output, int expected)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error(fmt::format("cannot start {}", argv[0]));
    int status = 0;
    rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error(fmt::format("cannot wait for {}", argv[0]));
    ProgramRun run;
    run.wall_ms
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected)
        throw std::runtime_error(fmt::format("{} ended with status {}", argv[0], status));
    run.cpu_ms = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    run.peak_mib = double(usage.ru_maxrss) / 1024;
    run.page_faults = double(usage.ru_minflt + usage.ru_majflt);
    return run;
}

} // namespace quv::bench
