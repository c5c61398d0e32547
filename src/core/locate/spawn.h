#pragma once

// Starting a helper program and ending it with everything it started: its
// standard input is the null device, its output goes where the caller says,
// it leads a process group (or a session) of its own and it gets the
// application's environment. Shared by the login-shell probe and the
// finder's runs of agent tools.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "util/result/result.h"

namespace quv::core::locate {

enum class Detach {
    // A new session: the program never takes the application's terminal.
    session,
    // A new process group, its id the program's own.
    group,
};

struct SpawnRequest {
    std::filesystem::path program;
    // After the program's own name.
    std::vector<std::string> arguments;
    // None: the application's own.
    std::optional<std::filesystem::path> working_folder;
    // Open descriptors the program writes to; -1 for the null device.
    int output { -1 };
    int errors { -1 };
    Detach detach { Detach::group };
};

// The program's process id, or the system's error number when it could not
// be started (ENOENT for a program that does not exist).
[[nodiscard]] Result<pid_t, int> spawn(const SpawnRequest& request);

// How a program ended.
struct Exit {
    bool success { false }; // exited with status zero
};

// Whether the program has ended, without reaping it: until `end_group`
// reaps it, its process id, and so its group's id, cannot be given to
// another process, and the group kill cannot reach a stranger. Fails with
// the system's error number.
[[nodiscard]] Result<std::optional<Exit>, int> peek_exit(pid_t pid);

// Kills the program's whole group (what it left running too), then the
// program, then reaps it. Errors are ignored.
void end_group(pid_t pid);

} // namespace quv::core::locate
