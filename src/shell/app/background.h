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

class Background : public std::enable_shared_from_this<Background> {
public:
    // Starts the machine's login shell for its PATH at once: the shell takes
    // a while, and the first agent detection waits for its list, so it runs
    // while the rest of start-up reads the catalog. The machine's command
    // searches share the one list it gives.
    static std::shared_ptr<Background> begin(core::Machine machine);

    // Starts the rest of the work over the state built meanwhile; a job whose
    // thread cannot start is reported on standard error and left out.
    void start(std::shared_ptr<const Native> native, std::shared_ptr<site::vault::keyed::KeyStore> keys,
        const util::http::Endpoints& endpoints);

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
    // Orders start and shut_down.
    std::mutex m_mutex;
    bool m_shut_down { false };
    util::sync::BackgroundWork m_jobs;
    std::unique_ptr<reports::MeasurementLoop> m_measurement;
};

} // namespace quv::shell
