/*
 * Removes an installed skill or MCP entry together with its record, after settling any change that
 * was left pending. A disabled install is switched back on first, so one removal path serves both
 * states, except when its files are gone altogether. Tidying the agent's folders comes last, once
 * the removal has succeeded.
 */
#include <fmt/format.h>

#include "core/agents/agents.h"
#include "core/created/registry.h"
#include "core/transactions/changes.h"
#include "core/transactions/fingerprint.h"
#include "core/transactions/frame.h"
#include "core/transactions/full_disk_change.h"
#include "core/transactions/recover.h"

namespace quv::core {

namespace {

// A disabled skill whose folder is gone from both places: there is nothing
// to switch back on before the removal.
Result<bool> disabled_skill_gone(const Manager& manager, const Installed& record)
{
    // Only a skill missing from both the disabled folder and its usual path counts as gone; one
    // still parked must be switched on first. A fingerprint that fails ends the removal instead of
    // counting as missing.
    if (record.type != "skill" || !record.disabled)
        return false;
    auto parked = QUV_TRY(skill_fingerprint(transactions::disabled_folder(manager, record)));
    auto placed = QUV_TRY(skill_fingerprint(std::filesystem::path(record.path)));
    return !parked && !placed;
}

} // namespace

Status Manager::remove(const std::string& record_id)
{
    // A failed recovery need not block the removal: removing this very record may settle the
    // conflict, and then nothing is left to do. If it does not, the recovery's own error is
    // returned.
    if (auto recovered = recover_pending(); !recovered) {
        if (!QUV_TRY(transactions::settle_conflict_by_removal(*this, record_id)))
            return recovered;
        return {};
    }

    auto found = std::ranges::find(store().installed, record_id, &Installed::id);
    if (found == store().installed.end())
        return fail("Kurulum kaydı bulunamadı.");
    // A copy, because its flag is changed below and its path is still needed after the record has
    // left the store.
    auto record = *found;
    auto table = agents(machine());
    const Agent* agent = find_agent(table, record.agent_id);
    if (!agent)
        return fail("Ajan tanımı bulunamadı.");

    if (QUV_TRY(disabled_skill_gone(*this, record))) {
        QUV_TRY(transactions::commit_removal_without_files(*this, record));
    } else {
        if (record.disabled) {
            QUV_TRY(transactions::change_enabled(*this, record, *agent, true));
            // Keeps the copy in step with the change just made, since the removal below is given
            // this copy.
            record.disabled = false;
        }
        if (record.type == "skill") {
            // The user deleted the folder already: only the record is left.
            if (!QUV_TRY(skill_fingerprint(std::filesystem::path(record.path))))
                QUV_TRY(transactions::commit_removal_without_files(*this, record));
            else
                QUV_TRY(transactions::remove_skill_files(*this, record));
        } else {
            QUV_TRY(transactions::told_file_unchanged(
                transactions::change_mcp_entry(*this, record, *agent, Action::remove), record.path));
        }
    }

    auto parent = std::filesystem::path(record.path).parent_path();
    if (!parent.empty()) {
        // The removal is already done, so a failure to tidy is printed and does not turn the
        // result into an error.
        if (auto tidied = created::tidy_dirs(state_dir(), parent); !tidied)
            fmt::print(stderr, "QUV skills could not tidy agent folders: {}\n", tidied.error());
    }
    return {};
}

} // namespace quv::core
