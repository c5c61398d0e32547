/*
 * Replaces the running program by a new process: the path and arguments are captured early, and a
 * later restart spawns from them, then ends this process even when the spawn failed.
 */
#include "desktop/linux/process_restarter.h"

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

#include <fmt/format.h>

extern char** environ;

namespace quv::desktop::linux_host {

Status spawn_detached(const std::filesystem::path& executable, const std::vector<std::string>& arguments)
{
    // These pointers borrow the strings of the arguments, which stay alive through the call; the
    // closing null marks the list's end.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno.
    int error = posix_spawn(&child, executable.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return fail(fmt::format("{}: {}", executable.string(), std::strerror(error)));
    return {};
}

ProcessRestarter::ProcessRestarter(
    std::filesystem::path executable, std::vector<std::string> arguments, std::function<void()> end)
    : m_executable(std::move(executable))
    , m_arguments(std::move(arguments))
    , m_end(std::move(end))
{
}

ProcessRestarter ProcessRestarter::for_process(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    std::error_code error;
    // Once the file is replaced, Linux adds a deleted mark to this link's target, so it is read
    // early.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        executable = arguments.empty() ? std::filesystem::path() : std::filesystem::path(arguments.front());
    return ProcessRestarter(std::move(executable), std::move(arguments));
}

void ProcessRestarter::restart()
{
    if (auto started = spawn_detached(m_executable, m_arguments); !started)
        std::fprintf(stderr, "QUV skills could not restart: %s\n", started.error().c_str());
    // _exit does not flush stdio's buffers, so pending output is written first.
    std::fflush(nullptr);
    if (m_end)
        m_end();
    else
        ::_exit(0);
}

} // namespace quv::desktop::linux_host
