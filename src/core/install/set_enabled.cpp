/*
 * Switches an installed record on or off and returns it as the store then holds it; recovery runs
 * first, since it may alter the store being searched.
 */
#include "core/agents/agents.h"
#include "core/transactions/changes.h"

namespace quv::core {

Result<Installed> Manager::set_enabled(const std::string& record_id, bool enabled)
{
    QUV_TRY(recover_pending());
    auto found = std::ranges::find(store().installed, record_id, &Installed::id);
    if (found == store().installed.end())
        return fail("Kurulum kaydı bulunamadı.");
    // A copy, since the change may alter the store and invalidate the iterator.
    auto record = *found;
    // The flags are opposites: disabled false with enabled true means it is already on, so nothing
    // changes.
    if (record.disabled != enabled)
        return record;
    auto table = agents(machine());
    const Agent* agent = find_agent(table, record.agent_id);
    if (!agent)
        return fail("Ajan tanımı bulunamadı.");
    QUV_TRY(transactions::change_enabled(*this, record, *agent, enabled));
    // As the change left it: a switch-on also tells whose the MCP map is.
    found = std::ranges::find(store().installed, record_id, &Installed::id);
    if (found == store().installed.end())
        return fail("Kurulum kaydı bulunamadı.");
    return *found;
}

} // namespace quv::core
