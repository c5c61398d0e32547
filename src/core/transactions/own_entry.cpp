/*
 * Adds an MCP entry to one reading of an agent's file, and chooses between taking over and
 * refusing when the key is already there. The first call remembers what it met under the key and
 * later calls compare with it, so one object must serve all the readings of a change.
 */
#include "core/transactions/own_entry.h"

#include <fmt/format.h>

#include "core/agent_config/agent_config.h"

namespace quv::core::transactions {

namespace {

// The refusal names the file and the entry, and tells what doing the same
// again does.
std::string changed_meanwhile(Action action, const Installed& record)
{
    if (action == Action::enable)
        return fmt::format("{} dosyasındaki {} MCP kaydını açılırken başka bir uygulama değiştirdi; kayda "
                           "dokunulmadı. Yeniden açarsan QUV skills dosyayı yedekleyip bu kaydı kendi "
                           "ayarıyla değiştirir.",
            record.path, *record.key);
    return fmt::format("{} dosyasındaki {} MCP kaydını kurulum sürerken başka bir uygulama değiştirdi; "
                       "kayda dokunulmadı. Yeniden kurarsan QUV skills dosyayı yedekleyip bu kaydı kendi "
                       "ayarıyla değiştirir.",
        record.path, *record.key);
}

} // namespace

Result<McpConfigEdit> OwnEntry::add(std::string_view text, const Agent& agent, const Installed& record)
{
    // The reading counts as first even when the add succeeds: an entry that turns up later is then
    // compared with an empty `m_first_held` and refused.
    bool first = !m_read;
    m_read = true;
    const auto& key = *record.key;
    auto empty_map = record.created_map ? EmptyMap::drop : EmptyMap::keep;
    auto added = splice_mcp_config(text, agent, key, *record.config, McpEdit::add, empty_map);
    if (added || added.error() != duplicate_mcp_entry)
        return added;
    auto held = find_server(parse_config(agent, text), agent, key);
    if (first)
        m_first_held = held;
    else if (held != m_first_held)
        return fail(changed_meanwhile(m_action, record));
    return splice_mcp_config(text, agent, key, *record.config, McpEdit::take_over, empty_map);
}

} // namespace quv::core::transactions
