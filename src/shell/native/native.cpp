#include "shell/native/native.h"

#include <algorithm>

namespace quv::shell {

Native::Native(core::Machine machine, std::filesystem::path state,
    std::shared_ptr<const core::SharedCatalog> catalog, std::optional<InstanceLock> lock)
    : m_machine(std::move(machine))
    , m_state(std::move(state))
    , m_catalog(std::move(catalog))
    , m_workspace(std::make_shared<Workspace>())
    , m_lock(std::move(lock))
{
}

Result<core::Item> Native::item(std::string_view id) const
{
    const auto& items = m_catalog->items();
    auto found = std::find_if(items.begin(), items.end(), [&](const core::Item& item) { return item.id == id; });
    if (found == items.end())
        return fail("Catalog entry was not found.");
    return *found;
}

Result<core::Manager> Native::snapshot() const { return core::Manager::load(m_machine, m_state, m_catalog); }

} // namespace quv::shell
