#pragma once

// Where task commands run: a few worker threads for the commands that work
// in their task, and a larger blocking pool for bodies that wait on files and
// the network, so a slow download never holds up a quick query.

#include <memory>

#include "dispatch/dispatcher.h"
#include "util/sync/thread_pool.h"

namespace quv::shell {

class Runtime final : public dispatch::Executor {
public:
    static Result<std::unique_ptr<Runtime>> create(std::size_t workers = 4, std::size_t blocking = 32);
    ~Runtime() override;

    void spawn_task(std::function<void()> work) override;
    void spawn_blocking(std::function<void()> work) override;

    // Runs what is queued and joins every thread.
    void shut_down();

private:
    Runtime(std::unique_ptr<util::sync::ThreadPool> workers, std::unique_ptr<util::sync::ThreadPool> blocking)
        : m_workers(std::move(workers))
        , m_blocking(std::move(blocking))
    {
    }

    std::unique_ptr<util::sync::ThreadPool> m_workers;
    std::unique_ptr<util::sync::ThreadPool> m_blocking;
};

} // namespace quv::shell
