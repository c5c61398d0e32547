#pragma once

// What the application runs beside its commands: the pruning of old backups,
// the search index, the adoption of report files at start-up and the
// measurement loop. One owner starts all of it and ends all of it, so every
// way out of the process (the window's quit, the command runner, the restart
// after an update) stops and joins it before anything it uses is destroyed,
// and no file write of it is cut off.

#include <memory>
#include <mutex>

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
    // Starts the work; a job whose thread cannot start is reported on
    // standard error and left out.
    static std::shared_ptr<Background> start(std::shared_ptr<const Native> native,
        std::shared_ptr<site::vault::keyed::KeyStore> keys, const util::http::Endpoints& endpoints);

    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    // Shuts down.
    ~Background();

    // Asks every job to stop, ends a login-shell probe they may wait on,
    // and waits until the jobs and the measurement loop have ended. A job
    // stops before its next file write and finishes the one under way; a
    // measurement cycle sending ends within its transport's time-outs.
    // Idempotent; called after the commands have ended, or by the command
    // that restarts the application.
    void shut_down();

private:
    explicit Background(std::shared_ptr<const Native> native)
        : m_native(std::move(native))
    {
    }

    std::shared_ptr<const Native> m_native;
    std::mutex m_shutting_down;
    util::sync::BackgroundWork m_jobs;
    std::unique_ptr<reports::MeasurementLoop> m_measurement;
};

} // namespace quv::shell
