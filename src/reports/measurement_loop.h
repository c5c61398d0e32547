#pragma once

// The measurement loop: one thread for the life of the process that, at
// once and then every 15 seconds or when woken, refreshes what measurement
// keeps (task reports, inventory) while measurement is on, and sends what is
// due. It never waits for the report store: a cycle that finds it busy is
// skipped, and so is the sending while another sender is at work.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "reports/locked.h"
#include "reports/sources.h"
#include "reports/transport.h"
#include "util/time/clock.h"

namespace quv::site::vault::keyed {
class KeyStore;
}

namespace quv::reports {

inline constexpr std::chrono::seconds measurement_cycle_wait { 15 };

// Ends the loop's wait between cycles. A wake-up while a cycle runs is kept,
// so the next wait ends at once; it is never lost.
class MeasurementWake {
public:
    void wake();
    // Waits until woken or `timeout` passed, and takes the wake-up; false
    // once the loop is asked to stop.
    bool wait(std::chrono::milliseconds timeout);
    void stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken { false };
    bool m_stopping { false };
};

struct MeasurementParts {
    std::shared_ptr<ReportsLock> reports;
    std::shared_ptr<SenderLock> sender;
    std::shared_ptr<site::vault::keyed::KeyStore> keys;
    MeasurementSources sources;
    // None when the HTTP client could not be made: then nothing is sent.
    std::shared_ptr<const Transport> transport;
    std::shared_ptr<const util::time::Clock> clock;
};

// One cycle. Tries the store lock and skips everything when it is busy or
// broken; while measurement is on, takes in task reports and the inventory
// under it; then, when measurement is on or a deletion is pending, sends
// (when the sender lock is free) with the store lock released.
void run_measurement_cycle(const MeasurementParts& parts);

class MeasurementLoop {
public:
    // Starts the thread; its first cycle runs at once. The owner keeps the
    // handle for as long as the loop may run.
    static std::unique_ptr<MeasurementLoop> start(
        MeasurementParts parts, std::shared_ptr<MeasurementWake> wake);

    // Stops and joins the loop, so that no cycle runs on without its owner.
    ~MeasurementLoop();
    MeasurementLoop(const MeasurementLoop&) = delete;
    MeasurementLoop& operator=(const MeasurementLoop&) = delete;

    // Ends the loop after its current cycle and waits for that; a cycle's
    // sending ends within its transport's time-outs. Idempotent.
    void stop_and_join();

private:
    MeasurementLoop(std::shared_ptr<MeasurementWake> wake, std::thread thread)
        : m_wake(std::move(wake))
        , m_thread(std::move(thread))
    {
    }

    std::shared_ptr<MeasurementWake> m_wake;
    std::thread m_thread;
};

} // namespace quv::reports
