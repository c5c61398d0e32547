/*
 * Routes command work to two thread pools that are created and shut down together. Work a pool
 * refuses is dropped with a line on stderr, and the caller is not told.
 */
#include "shell/runtime/runtime.h"

#include <cstdio>

namespace quv::shell {

Result<std::unique_ptr<Runtime>> Runtime::create(std::size_t workers, std::size_t blocking)
{
    auto worker_pool = QUV_TRY(util::sync::ThreadPool::create(workers));
    auto blocking_pool = QUV_TRY(util::sync::ThreadPool::create(blocking));
    return std::unique_ptr<Runtime>(new Runtime(std::move(worker_pool), std::move(blocking_pool)));
}

// Also runs after an explicit `shut_down`, so shutting a pool down twice has to stay harmless.
Runtime::~Runtime() { shut_down(); }

void Runtime::shut_down()
{
    // The workers finish first, while the blocking pool still takes work that their queued tasks
    // may post.
    m_workers->shutdown();
    m_blocking->shutdown();
}

void Runtime::spawn_task(std::function<void()> work)
{
    // A task refused after shutdown has no page left to answer.
    if (auto posted = m_workers->post(std::move(work)); !posted)
        std::fprintf(stderr, "QUV skills dropped a command task: %s\n", posted.error().c_str());
}

void Runtime::spawn_blocking(std::function<void()> work)
{
    if (auto posted = m_blocking->post(std::move(work)); !posted)
        std::fprintf(stderr, "QUV skills dropped a command task: %s\n", posted.error().c_str());
}

} // namespace quv::shell
