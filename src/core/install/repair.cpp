/*
 * Reinstalls an item whose files or configuration entry have disappeared, using the normal install
 * with the old record marked as replaced. Before that it settles pending changes, matches the
 * record with the given catalog item and makes sure nothing is in place. The record supplies the
 * agent, so a repair cannot move an install to another one.
 */
#include "core/agent_config/agent_config.h"
#include "core/agents/agents.h"
#include "core/files/os_error.h"
#include "core/files/read_optional.h"
#include "core/install/install_request.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace {

// Repair only brings back what is gone; anything in place is left alone.
Status refuse_present(const Installed& record, const Agent& agent)
{
    if (record.type == "skill") {
        std::error_code error;
        // The link itself is examined, not its target, so even a dangling link at the path counts
        // as present and stops the repair.
        auto status = std::filesystem::symlink_status(std::filesystem::path(record.path), error);
        // Tested before `error`, because a missing path may set the error code too, and here it is
        // the expected case.
        if (status.type() == std::filesystem::file_type::not_found)
            return {};
        if (error)
            return fail(os_error_text(error));
        return fail("Skill dosyaları yerinde. Onarım yalnızca eksik kurulumları geri getirir.");
    }
    // A missing configuration file is read as empty text and goes through the same parsing.
    auto bytes = QUV_TRY(read_optional(agent.config));
    std::string text = bytes.value_or("");
    QUV_TRY(util::text::validate_utf8(text));
    // A configuration that cannot be parsed stops the repair, since it cannot show whether the
    // entry is there.
    auto config = parse_config(agent, text);
    if (config.state == ConfigRead::State::invalid)
        return fail(config.error);
    if (find_server(config, agent, record.key.value_or("")))
        return fail("MCP ayarı yerinde. Onarım yalnızca eksik kurulumları geri getirir.");
    return {};
}

} // namespace

Result<Installed> Manager::repair_checked(const std::string& record_id, const Item& item,
    std::optional<bool> verdict, const ProgressCallback& progress, const util::http::Endpoints& endpoints)
{
    QUV_TRY(recover_pending());
    auto found = std::ranges::find(store().installed, record_id, &Installed::id);
    if (found == store().installed.end())
        return fail("Kurulum kaydı bulunamadı.");
    auto record = *found;
    if (record.item_id != item.id)
        return fail("Kurulum kaydı bu katalog kaydına ait değil.");
    auto table = agents(machine());
    const Agent* agent = find_agent(table, record.agent_id);
    // Only the agent's definition is needed at this point; whether the agent is detected on this
    // machine is checked by `install_item`.
    if (!agent)
        return fail("Ajan tanımı bulunamadı.");
    QUV_TRY(refuse_present(record, *agent));

    // The old record leaves the store in the same save that adds the new
    // one, so a failed or interrupted reinstall never loses it.
    return install::install_item(*this,
        install::InstallRequest {
            .item = item,
            .agent_id = record.agent_id,
            .verdict = verdict,
            .reporter = { progress, item.id, record.agent_id },
            .endpoints = endpoints,
            .replaces = record.id,
        });
}

} // namespace quv::core
