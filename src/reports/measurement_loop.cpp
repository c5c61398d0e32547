/*
 * Runs the measurement cycles on a thread of their own and ends them on request. The wake object
 * links that thread with its owner: its two flags, guarded by one mutex, end the wait early or for
 * good.
 */
#include "reports/measurement_loop.h"

#include <algorithm>

#include "reports/measurement_post.h"
#include "reports/retry_time.h"

namespace quv::reports {
void MeasurementWake::wake()
{
    {
        // Set under the mutex, so that a waiter which has just checked the flags cannot miss the
        // notification.
        std::lock_guard guard(m_mutex);
        m_woken = true;
    }
    m_changed.notify_all();
}

bool MeasurementWake::wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_woken || m_stopping; });
    // Several wake-ups before this point count as one.
    m_woken = false;
    return !m_stopping;
}

void MeasurementWake::stop()
{
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

void run_measurement_cycle(const MeasurementParts& parts)
{
    bool send = false;
    {
        auto store = parts.reports->try_lock();
        if (!store)
            return;
        auto status = (*store)->measurement_status();
        if (status.enabled) {
            std::int64_t now = epoch_ms(*parts.clock);
            if (auto records = parts.sources.records()) {
                (void)(*store)->queue_task_reports(parts.sources.skill_index(*records), now);
                (void)parts.sources.inventory(**store, *records, now);
            }
        }
        // Taken along because the store lock ends here, before any network traffic; a pending
        // deletion is sent even with measurement off.
        send = status.enabled || status.deletion_pending;
    }
    if (!send || !parts.transport)
        return;
    std::unique_lock sending(*parts.sender, std::try_to_lock);
    if (!sending)
        return;
    (void)post_measurement(*parts.reports, *parts.transport, *parts.keys, epoch_ms(*parts.clock));
}

std::unique_ptr<MeasurementLoop> MeasurementLoop::start(
    MeasurementParts parts, std::shared_ptr<MeasurementWake> wake)
{
    // The thread holds its own share of `wake`, copied before the handle takes the other.
    std::thread thread([parts = std::move(parts), wake] {
        do
            run_measurement_cycle(parts);
        while (wake->wait(measurement_cycle_wait));
    });
    return std::unique_ptr<MeasurementLoop>(new MeasurementLoop(std::move(wake), std::move(thread)));
}

MeasurementLoop::~MeasurementLoop()
{
    stop_and_join();
}

void MeasurementLoop::stop_and_join()
{
    m_wake->stop();
    // No longer joinable after the first call, which lets the destructor call this again.
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quv::reports
