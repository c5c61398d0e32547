#pragma once

// Runs an agent's command-line tool to its end, its time limit or the
// process's quit: empty standard input, the newest bytes of both output
// streams kept, its own process group, and the whole group killed when the
// wait ends, so that nothing the tool started outlives the run and no tool
// waiting on its provider holds the way out.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "util/http/quit.h"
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
    // `stopped`: the quit ended the wait.
    enum class Kind { timeout, stopped, os_error };
    Kind kind { Kind::os_error };
    // With `os_error`: the system's error number (ENOENT for a tool that
    // does not exist).
    int error { 0 };
};

// Throws only when a thread cannot be started.
[[nodiscard]] Result<Output, RunFailure> run(const std::filesystem::path& program,
    const std::filesystem::path& folder, const std::vector<std::string>& arguments,
    std::chrono::seconds limit, std::stop_token stop = util::http::quit_token());

} // namespace quv::find_skill::agents
