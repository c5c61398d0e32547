#pragma once

// The restart on Linux: the executable at the path this process was started
// from (which now holds the new version) runs detached, in a session of its
// own, with the same arguments; then this process ends without waiting for
// queued commands. The new instance waits for the single-instance lock that
// this one gives up by ending.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/restarter.h"
#include "util/result/result.h"

namespace quv::desktop::linux_host {

// Starts `executable` with `arguments` (the first being its name) in a new
// session, without waiting for it.
[[nodiscard]] Status spawn_detached(
    const std::filesystem::path& executable, const std::vector<std::string>& arguments);

class ProcessRestarter final : public platform::Restarter {
public:
    // `end` ends the process; `_exit(0)` by default.
    ProcessRestarter(std::filesystem::path executable, std::vector<std::string> arguments,
        std::function<void()> end = nullptr);

    // The running executable's path (read before anything replaces it) and
    // the process's arguments.
    static ProcessRestarter for_process(int argc, char** argv);

    void restart() override;

private:
    std::filesystem::path m_executable;
    std::vector<std::string> m_arguments;
    std::function<void()> m_end;
};

} // namespace quv::desktop::linux_host
