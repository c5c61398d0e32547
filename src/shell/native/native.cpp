#include "shell/native/native.h"

#include <algorithm>

namespace quv::shell {

Native::Native(core::Machine machine, std::filesystem::path state,
    std::shared_ptr<const core::SharedCatalog> catalog, std::optional<InstanceLock> lock,
    std::shared_ptr<live_catalog::LiveCatalog> live)
    : m_machine(std::move(machine))
    , m_state(std::move(state))
    , m_catalog(std::move(catalog))
    , m_workspace(std::make_shared<Workspace>())
    , m_reports(std::make_shared<ReportsLock>(m_machine.home(), m_state))
    , m_lock(std::move(lock))
    , m_live(std::move(live))
{
}

Result<core::Item> Native::item(std::string_view id) const
{
    if (m_live)
        if (auto record = m_live->find(id))
            return std::move(record->item);
    const auto& items = m_catalog->items();
    auto found
        = std::find_if(items.begin(), items.end(), [&](const core::Item& item) { return item.id == id; });
    if (found == items.end())
        return fail("Catalog entry was not found.");
    return *found;
}

Result<core::Manager> Native::snapshot() const
{
    return core::Manager::load(m_machine, m_state, m_catalog);
}

} // namespace quv::shell
