#pragma once

// Ends what a window benchmark started when a signal ends the benchmark (a
// Ctrl-C, a time limit's SIGTERM, a closed terminal): on every other way out
// the owners' destructors end it, but a signal's default action skips them,
// and the application a driver launched would run on. While this lives, a
// SIGINT, SIGTERM or SIGHUP stops every process the benchmark started (and
// theirs) so that none starts another, kills them, removes `folder`, and
// exits with 128 + the signal's number.

#include <filesystem>
#include <mutex>
#include <thread>

namespace quv::bench {

class EndingOnSignal {
public:
    explicit EndingOnSignal(std::filesystem::path folder);
    ~EndingOnSignal();
    EndingOnSignal(const EndingOnSignal&) = delete;
    EndingOnSignal& operator=(const EndingOnSignal&) = delete;

    // Held while the benchmark starts a process of its own, so that the
    // ending finds every one: once a signal came, this throws instead.
    [[nodiscard]] static std::unique_lock<std::mutex> starting();

private:
    void watch();

    std::filesystem::path m_folder;
    int m_pipe[2] { -1, -1 };
    std::thread m_watcher;
};

} // namespace quv::bench
