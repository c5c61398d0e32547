#include "shell/app/background.h"

#include <malloc.h>

#include <fmt/format.h>

#include "core/backups/prune_backups.h"
#include "report_skill/setup.h"
#include "util/time/clock.h"

namespace quv::shell {

namespace {

void report_unstarted(std::string_view job, const Status& started)
{
    if (!started)
        fmt::print(stderr, "QUV skills could not start {}: {}\n", job, started.error());
}

// Seals install credentials an older version left in plain text, turns
// collection on when a report skill of ours is found while the user never
// chose, then brings the copies in line; no command waits for it.
void adopt_report_files(const Native& native, site::vault::keyed::KeyStore& keys, const std::stop_token& stop)
{
    auto store = native.reports()->lock();
    if (!store || stop.stop_requested())
        return;
    (*store)->adopt_legacy_credentials(keys);
    auto adopted = report_skill::adopt(native.machine(), native.state(), **store, stop);
    if (!adopted)
        fmt::print(stderr, "QUV skills could not set up the report skill: {}\n", adopted.error());
}

// Reading the catalog and building its search index free many blocks,
// among them every smaller copy of the index's arrays as they grew, and
// glibc keeps them in its heaps for reuse (about 8 MiB of the window's
// resident memory). Once the index stands they are handed back.
void release_start_up_heap()
{
    ::malloc_trim(0);
}

// Without an HTTP client the loop still keeps the measurement state, but
// never sends.
std::unique_ptr<reports::MeasurementLoop> start_measurement(const Native& native,
    std::shared_ptr<site::vault::keyed::KeyStore> keys, const util::http::Endpoints& endpoints)
{
    std::shared_ptr<const reports::Transport> transport;
    if (auto http = reports::Http::create(endpoints))
        transport = std::make_shared<const reports::Http>(std::move(*http));
    else
        fmt::print(stderr, "QUV skills cannot send measurement: {}\n", http.error());
    return reports::MeasurementLoop::start(
        reports::MeasurementParts {
            .reports = native.reports(),
            .sender = native.sender(),
            .keys = std::move(keys),
            .sources = native.measurement(),
            .transport = std::move(transport),
            .clock = std::make_shared<util::time::SystemClock>(),
        },
        native.measurement_wake());
}

} // namespace

std::shared_ptr<Background> Background::start(std::shared_ptr<const Native> native,
    std::shared_ptr<site::vault::keyed::KeyStore> keys, const util::http::Endpoints& endpoints)
{
    std::shared_ptr<Background> background(new Background(native->machine()));
    // No thread waits for the shell: it runs as a process of its own, and
    // the first command search collects what it printed.
    background->m_machine.login_path().begin();
    // The two start-up jobs share a thread, as every thread costs the
    // start-up its own share: old backups go first (the pruning reports its
    // own failures), then the report skill's files.
    report_unstarted(
        "the start-up jobs", background->m_jobs.start([native, keys](const std::stop_token& stop) {
            if (stop.stop_requested())
                return;
            core::transactions::prune_backups_at(native->state(), util::time::SystemClock().now());
            adopt_report_files(*native, *keys, stop);
        }));
    background->m_measurement = start_measurement(*native, std::move(keys), endpoints);
    // The index gets its thread from the query that wants it, so a short
    // run that never does starts none. Neither side keeps the other alive.
    native->catalog()->when_index_wanted(
        [weak = std::weak_ptr<Background>(background),
            catalog = std::weak_ptr<const core::SharedCatalog>(native->catalog())] {
            auto self = weak.lock();
            auto shared = catalog.lock();
            if (self && shared)
                self->start_index_build(std::move(shared));
        });
    return background;
}

void Background::start_index_build(std::shared_ptr<const core::SharedCatalog> catalog)
{
    std::lock_guard guard(m_mutex);
    if (m_shut_down)
        return;
    report_unstarted("the search index",
        core::build_index_in_background(std::move(catalog), m_jobs, release_start_up_heap));
}

Background::~Background()
{
    shut_down();
}

void Background::shut_down()
{
    std::lock_guard guard(m_mutex);
    m_shut_down = true;
    // The jobs learn of the stop before the probe ends, so a job that finds
    // fewer agents without the login shell's folders stops rather than
    // acting on that.
    m_jobs.request_stop();
    m_machine.login_path().stop();
    if (m_measurement)
        m_measurement->stop_and_join();
    m_jobs.stop_and_join();
}

} // namespace quv::shell
