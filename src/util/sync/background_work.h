#pragma once

// The few long jobs a program starts once and runs beside everything else
// (an index build, a start-up adoption, a loop): each gets a thread of its
// own and a stop token, and none outlives its owner. `stop_and_join`, which
// the destructor runs too, asks every job to stop and waits for all of them,
// so a job never runs on while the objects it uses, or the program's
// statics, are destroyed.
//
// Not a pool: a job that is not started at once is never started. A job
// decides itself where it can stop; a write it began is finished.

#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "util/result/result.h"

namespace quv::util::sync {

class BackgroundWork {
public:
    using Job = std::function<void(std::stop_token)>;

    BackgroundWork() = default;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork();

    // Starts `job` on a thread of its own. Fails with "the background work is
    // stopped" once a stop was requested, or with "could not start a thread: "
    // and the system's reason.
    Status start(Job job);

    // Asks every job to stop without waiting; later jobs are refused.
    void request_stop();

    // Asks every job to stop, then waits until all have ended. Idempotent and
    // safe from several threads at once; must not be called from one of the
    // jobs (it would wait for itself).
    void stop_and_join();

private:
    std::mutex m_mutex;
    bool m_stopping { false };
    std::mutex m_join_mutex;
    std::vector<std::jthread> m_threads;
};

} // namespace quv::util::sync
