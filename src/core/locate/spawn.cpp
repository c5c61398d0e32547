/*
 * Starts a child with redirected streams and a group or session of its own, then polls and ends it
 * through the process id alone, as no state is kept here. `peek_exit` can be repeated since it
 * leaves the child waitable; `end_group` comes last, because it reaps the child and frees the id.
 */
#include "core/locate/spawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quv::core::locate {
namespace {

// The file actions and attributes, released whatever happens.
struct SpawnSetup {
    posix_spawn_file_actions_t actions {};
    posix_spawnattr_t attributes {};
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

void direct(posix_spawn_file_actions_t& actions, int from, int to)
{
    if (from < 0)
        posix_spawn_file_actions_addopen(&actions, to, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, from, to);
}

} // namespace

Result<pid_t, int> spawn(const SpawnRequest& request)
{
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    direct(setup.actions, request.output, STDOUT_FILENO);
    direct(setup.actions, request.errors, STDERR_FILENO);
    if (request.working_folder)
        posix_spawn_file_actions_addchdir_np(&setup.actions, request.working_folder->c_str());
    // Either branch makes the child lead a group whose id is its own process id, which is what
    // lets `end_group` reach the group as `-pid`.
    if (request.detach == Detach::session) {
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);
    } else {
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&setup.attributes, 0);
    }

    std::string program = request.program.string();
    std::vector<std::string> texts { program };
    texts.insert(texts.end(), request.arguments.begin(), request.arguments.end());
    // Pointers are taken once `texts` is full: a later insertion could reallocate it and leave
    // them dangling.
    std::vector<char*> arguments;
    for (auto& text : texts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno.
    if (int error
        = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, arguments.data(), environ))
        return tl::unexpected(error);
    return pid;
}

Result<std::optional<Exit>, int> peek_exit(pid_t pid)
{
    // Zeroed first, since with WNOHANG waitid also succeeds for a child still running, and
    // `si_pid` at 0 is what tells that case apart.
    siginfo_t info {};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR)
            return tl::unexpected(errno);
    }
    if (info.si_pid == 0)
        return std::optional<Exit>();
    // Exit status 3 gives CLD_EXITED but no success; a child killed by a signal has another
    // `si_code`, and its `si_status` is the signal number.
    return std::optional<Exit>(Exit { .success = info.si_code == CLD_EXITED && info.si_status == 0 });
}

void end_group(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

} // namespace quv::core::locate
