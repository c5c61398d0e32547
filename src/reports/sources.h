#pragma once

// What the measurement needs besides the report store to take an inventory:
// the machine, the application's state folder and catalogs for loading the
// install records, and the item references. Built once at start-up.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "core/agents/machine.h"
#include "core/query/shared_catalog.h"
#include "core/store/store.h"
#include "reports/measurement/refs.h"
#include "reports/reports.h"
#include "reports/skill_index.h"
#include "util/result/result.h"

namespace quv::live_catalog {
class LiveCatalog;
}

namespace quv::reports {

class MeasurementSources {
public:
    MeasurementSources(core::Machine machine, std::filesystem::path state_folder,
        std::shared_ptr<const core::SharedCatalog> catalog, std::shared_ptr<live_catalog::LiveCatalog> live,
        std::shared_ptr<const measurement::inventory::CatalogRefs> refs);

    // The install records of `state.json`, or the loader's text.
    [[nodiscard]] Result<std::vector<core::Installed>> records() const;
    // The installed-skill index of `records`, with the item references.
    [[nodiscard]] SkillIndex skill_index(std::span<const core::Installed> records) const;
    // While measurement is on, scans home and the observed projects and
    // records the result; otherwise does nothing. The caller holds the
    // store's lock.
    [[nodiscard]] Status inventory(
        const Reports& reports, std::span<const core::Installed> records, std::int64_t now) const;

    // While measurement is on, `records` and `inventory` together; the
    // caller holds the store's lock.
    [[nodiscard]] Status take_inventory(const Reports& reports, std::int64_t now) const;

    [[nodiscard]] const core::Machine& machine() const { return m_machine; }
    [[nodiscard]] const std::shared_ptr<const measurement::inventory::CatalogRefs>& refs() const
    {
        return m_refs;
    }
    [[nodiscard]] const std::shared_ptr<live_catalog::LiveCatalog>& live() const { return m_live; }

private:
    core::Machine m_machine;
    std::filesystem::path m_state_folder;
    std::shared_ptr<const core::SharedCatalog> m_catalog;
    std::shared_ptr<live_catalog::LiveCatalog> m_live;
    std::shared_ptr<const measurement::inventory::CatalogRefs> m_refs;
};

} // namespace quv::reports
