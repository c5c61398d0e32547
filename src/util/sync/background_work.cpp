#include "util/sync/background_work.h"

#include <system_error>

#include <fmt/format.h>

namespace quv::util::sync {

BackgroundWork::~BackgroundWork()
{
    stop_and_join();
}

Status BackgroundWork::start(Job job)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return fail("the background work is stopped");
    try {
        m_threads.emplace_back(std::move(job));
    } catch (const std::system_error& error) {
        return fail(fmt::format("could not start a thread: {}", error.what()));
    }
    return {};
}

void BackgroundWork::request_stop()
{
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    for (auto& thread : m_threads)
        thread.request_stop();
}

void BackgroundWork::stop_and_join()
{
    request_stop();
    // No job is added once stopping, so the list stays as it is; the lock
    // only makes a second caller wait until every job has ended, and a job
    // that asks to start another meanwhile is refused rather than waiting.
    std::lock_guard joining(m_join_mutex);
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

} // namespace quv::util::sync
