#pragma once

// Runs an agent's command-line tool to its end or its time limit: empty
// standard input, the newest bytes of both output streams kept, its own
// process group, and the whole group killed when the wait ends, so that
// nothing the tool started outlives the run.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "util/result/result.h"

namespace quv::find_skill::agents {

// Of each stream only this many of the newest bytes are kept.
inline constexpr std::size_t kept_output_bytes = 196608;

struct Output {
    // Decoded as UTF-8, invalid sequences replaced.
    std::string out;
    std::string err;
    // Exited with status zero.
    bool success { false };
};

struct RunFailure {
    enum class Kind { timeout, os_error };
    Kind kind { Kind::os_error };
    // With `os_error`: the system's error number (ENOENT for a tool that
    // does not exist).
    int error { 0 };
};

// Throws only when a thread cannot be started.
[[nodiscard]] Result<Output, RunFailure> run(const std::filesystem::path& program,
    const std::filesystem::path& folder, const std::vector<std::string>& arguments,
    std::chrono::seconds limit);

} // namespace quv::find_skill::agents
