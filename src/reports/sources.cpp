/*
 * Loads the install records and turns them into a skill index or a recorded inventory scan. The
 * records are read anew on each call, and a caller that already has them can pass them to
 * `inventory` directly.
 */
#include "reports/sources.h"

#include "core/manager/manager.h"
#include "reports/measurement/scan.h"

namespace quv::reports {

MeasurementSources::MeasurementSources(core::Machine machine, std::filesystem::path state_folder,
    std::shared_ptr<const core::SharedCatalog> catalog, std::shared_ptr<live_catalog::LiveCatalog> live,
    std::shared_ptr<const measurement::inventory::CatalogRefs> refs)
    : m_machine(std::move(machine))
    , m_state_folder(std::move(state_folder))
    , m_catalog(std::move(catalog))
    , m_live(std::move(live))
    , m_refs(std::move(refs))
{
}

Result<std::vector<core::Installed>> MeasurementSources::records() const
{
    auto manager = QUV_TRY(core::Manager::load(m_machine, m_state_folder, m_catalog));
    return manager.store().installed;
}

SkillIndex MeasurementSources::skill_index(std::span<const core::Installed> records) const
{
    auto index = build_skill_index(records, m_live.get());
    index.refs = m_refs;
    return index;
}

Status MeasurementSources::inventory(
    const Reports& reports, std::span<const core::Installed> records, std::int64_t now) const
{
    if (!reports.measurement_state().enabled)
        return {};
    auto projects = reports.measurement_projects();
    // The references are dereferenced here, so they must not be null when measurement is on.
    auto snapshot = measurement::inventory::scan(m_machine, projects, records, *m_refs, m_live.get());
    return reports.record_inventory(std::move(snapshot), now);
}

Status MeasurementSources::take_inventory(const Reports& reports, std::int64_t now) const
{
    // Checked before loading, so that no install records are read while measurement is off;
    // `inventory` checks again because it is also called on its own.
    if (!reports.measurement_state().enabled)
        return {};
    auto installed = QUV_TRY(records());
    return inventory(reports, installed, now);
}

} // namespace quv::reports
