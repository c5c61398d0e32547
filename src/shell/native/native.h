#pragma once

// The main managed state: the folders, the shared compiled-in catalog, the
// workspace, the report store and the single-instance lock, with the few
// operations several commands share. Its own fields never change after
// start-up; the workspace and the report store guard themselves.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/agents/machine.h"
#include "core/catalog/item.h"
#include "core/manager/install_jobs.h"
#include "core/manager/manager.h"
#include "core/manager/workspace.h"
#include "core/query/shared_catalog.h"
#include "live_catalog/live_catalog.h"
#include "reports/locked.h"
#include "reports/measurement/refs.h"
#include "reports/measurement_loop.h"
#include "reports/reports.h"
#include "reports/skill_index.h"
#include "reports/sources.h"
#include "shell/startup/single_instance.h"
#include "util/result/result.h"
#include "util/sync/poisonable.h"

namespace quv::shell {

// The install manager and the count of installs under way, which the update
// commands watch as well.
using Workspace = core::Workspace;
using InstallJobs = core::InstallJobs;

// The report store behind the one lock that every report operation holds.
using ReportsLock = reports::ReportsLock;

inline constexpr std::string_view workspace_not_loaded
    = "Load the workspace before changing agent files or preferences.";
inline constexpr std::string_view workspace_broken = "Could not access workspace data.";

class Native {
public:
    // Without a live catalog only the compiled-in catalog is known, and
    // queries that would ask the site answer locally as "offline".
    Native(core::Machine machine, std::filesystem::path state,
        std::shared_ptr<const core::SharedCatalog> catalog, std::optional<InstanceLock> lock,
        std::shared_ptr<live_catalog::LiveCatalog> live = nullptr);

    const std::filesystem::path& home() const { return m_machine.home(); }
    const std::filesystem::path& state() const { return m_state; }
    const core::Machine& machine() const { return m_machine; }
    const std::shared_ptr<const core::SharedCatalog>& catalog() const { return m_catalog; }
    const std::shared_ptr<Workspace>& workspace() const { return m_workspace; }
    const std::shared_ptr<live_catalog::LiveCatalog>& live() const { return m_live; }
    const std::shared_ptr<ReportsLock>& reports() const { return m_reports; }
    // Held by whoever sends to the site for the report store.
    const std::shared_ptr<reports::SenderLock>& sender() const { return m_sender; }
    // The install and repair commands under way.
    const std::shared_ptr<InstallJobs>& install_jobs() const { return m_install_jobs; }
    // The item references made from the catalog at start-up, and what the
    // measurement reads besides the report store.
    const std::shared_ptr<const reports::measurement::inventory::CatalogRefs>& refs() const { return m_refs; }
    const reports::MeasurementSources& measurement() const { return m_measurement; }

    // A copy of the item with exactly this id: the live catalog's record
    // first, then the compiled-in catalog; or "Catalog entry was not found.".
    Result<core::Item> item(std::string_view id) const;

    // A manager loaded afresh from `state.json`, for reading only.
    Result<core::Manager> snapshot() const;

    // The application's skill installs as the ingest looks them up, read
    // afresh; no install records when `state.json` does not load.
    reports::SkillIndex skill_index() const;

    // Ends the measurement loop's wait, so that a change is shared at once;
    // kept for the loop's next wait while it is busy or not yet started.
    void wake_measurement() const;
    // What the measurement loop waits on.
    const std::shared_ptr<reports::MeasurementWake>& measurement_wake() const { return m_wake; }

private:
    core::Machine m_machine;
    std::filesystem::path m_state;
    std::shared_ptr<const core::SharedCatalog> m_catalog;
    std::shared_ptr<Workspace> m_workspace;
    std::shared_ptr<InstallJobs> m_install_jobs;
    std::shared_ptr<ReportsLock> m_reports;
    std::shared_ptr<reports::SenderLock> m_sender;
    std::shared_ptr<reports::MeasurementWake> m_wake;
    std::optional<InstanceLock> m_lock;
    std::shared_ptr<live_catalog::LiveCatalog> m_live;
    std::shared_ptr<const reports::measurement::inventory::CatalogRefs> m_refs;
    reports::MeasurementSources m_measurement;
};

// Runs one operation on the loaded workspace, holding its lock for the whole
// operation (downloads included). `operation` takes `core::Manager&` and
// answers a Result.
template<typename Operation>
auto with_workspace(Workspace& workspace, Operation&& operation)
    -> std::invoke_result_t<Operation&, core::Manager&>
{
    auto guard = workspace.lock();
    if (!guard)
        return fail(std::string(workspace_broken));
    std::optional<core::Manager>& loaded = **guard;
    if (!loaded)
        return fail(std::string(workspace_not_loaded));
    return operation(*loaded);
}

} // namespace quv::shell
