#pragma once

// What the application runs beside its commands: the login shell started
// for its PATH, the pruning of old backups, the search index (from the query
// that wants it), the adoption of report files at start-up and the
// measurement loop. One owner starts all of it and ends all of it, so every
// way out of the process (the window's quit, the command runner, the restart
// after an update) stops and joins it before anything it uses is destroyed,
// and no file write of it is cut off.

#include <memory>
#include <mutex>

#include "core/agents/machine.h"
#include "reports/measurement_loop.h"
#include "shell/native/native.h"
#include "util/http/endpoints.h"
#include "util/sync/background_work.h"

namespace quv::site::vault::keyed {
class KeyStore;
}

namespace quv::shell {

class Background {
public:
    // Starts the work over the state start-up built: the login shell of
    // `native`'s machine for its PATH, the start-up jobs and the measurement
    // loop, and the search index once a query wants it. A job whose thread
    // cannot start is reported on standard error and left out. The shell
    // starts only once the catalog is read: the first agent detection waits
    // for its list, and a shell started earlier would compete with reading
    // the catalog, the one step the first answer waits for.
    [[nodiscard]] static std::shared_ptr<Background> start(std::shared_ptr<const Native> native,
        std::shared_ptr<site::vault::keyed::KeyStore> keys, const util::http::Endpoints& endpoints);

    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    // Shuts down.
    ~Background();

    // Asks every job to stop, ends the login-shell probe (its shell is
    // killed), and waits until the jobs and the measurement loop have ended.
    // A job stops before its next file write and finishes the one under way;
    // a measurement cycle sending ends within its transport's time-outs.
    // Idempotent; called after the commands have ended, or by the command
    // that restarts the application.
    void shut_down();

private:
    // Starts the search index's build, unless the work was shut down.
    void start_index_build(std::shared_ptr<const core::SharedCatalog> catalog);

    explicit Background(core::Machine machine)
        : m_machine(std::move(machine))
    {
    }

    core::Machine m_machine;
    // Orders the index build's start and shut_down.
    std::mutex m_mutex;
    bool m_shut_down { false };
    util::sync::BackgroundWork m_jobs;
    std::unique_ptr<reports::MeasurementLoop> m_measurement;
};

} // namespace quv::shell
