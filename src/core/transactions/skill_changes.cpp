/*
 * Carries out installing, removing, enabling and disabling of an installed item. For skills, each
 * path builds a PendingChange that names the folders involved, then moves a whole folder inside a
 * transaction, so the change is described before any skill file moves. Targets are checked first,
 * and an occupied name stops the change.
 */
#include "core/files/folder_owner.h"
#include "core/files/path_rules.h"
#include "core/transactions/changes.h"
#include "core/transactions/fingerprint.h"
#include "core/transactions/frame.h"
#include "core/transactions/full_disk_change.h"
#include "core/transactions/left_folders.h"
#include "core/transactions/record_paths.h"
#include "util/crypto/uuid.h"

namespace quv::core::transactions {

Status commit_staged_skill(Manager& manager, const Installed& record, const std::filesystem::path& staging,
    const std::optional<std::string>& replaces)
{
    auto pending = QUV_TRY(PendingChange::create(Action::install, record, SkillChange { staging }));
    pending.replaces = replaces;
    std::filesystem::path target(record.path);
    return run_transaction(manager, pending, [&]() -> Status {
        QUV_TRY(refuse_symlinks(target));
        std::error_code error;
        // symlink_status does not follow links, so a dangling link counts as occupied too. A
        // failed look-up gives a type other than not_found and is refused as well.
        if (std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found)
            return fail("Kurulum sırasında hedef klasör oluşturulmuş. Dosyalar korundu.");
        return move_skill_folder(manager, pending, staging, target);
    });
}

Status remove_skill_files(Manager& manager, const Installed& record)
{
    std::filesystem::path path(record.path);
    // The folder is moved to a sibling under the same parent, with a fresh UUID in its name so
    // that two removals never meet at one name.
    auto removal
        = path.parent_path() / (".quv-remove-" + QUV_TRY(util::crypto::Uuid::generate_v4()).hyphenated());
    auto pending = QUV_TRY(PendingChange::create(Action::remove, record, SkillChange { removal }));
    return run_transaction(manager, pending, [&]() -> Status {
        auto fingerprint = QUV_TRY(skill_fingerprint(path));
        // A skill with no fingerprint or no recorded hash is refused just like one that differs:
        // without proof that the files are as installed, they stay.
        if (!fingerprint || !record.hash || *fingerprint != *record.hash)
            return fail("Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu.");
        return move_skill_folder(manager, pending, path, removal);
    });
}

Status change_enabled(Manager& manager, const Installed& record, const Agent& agent, bool enable)
{
    auto action = enable ? Action::enable : Action::disable;
    // Anything that is not a skill has no folder to move; its entry in the agent's configuration
    // is changed instead.
    if (record.type != "skill")
        return told_file_unchanged(change_mcp_entry(manager, record, agent, action), record.path);

    QUV_TRY(check_record_paths(record, agent));
    std::filesystem::path path(record.path);
    auto disabled = disabled_folder(manager, record);
    // Enabling moves from the disabled folder to the skill's path, disabling the other way round;
    // the checks below look only at the destination.
    const auto& from = enable ? disabled : path;
    const auto& to = enable ? path : disabled;

    QUV_TRY(refuse_symlinks(to));
    std::error_code error;
    if (std::filesystem::symlink_status(to, error).type() != std::filesystem::file_type::not_found) {
        // An empty folder at the skill's name holds nothing the person
        // would lose by removing it.
        if (enable && is_empty_folder(to))
            return fail(empty_folder_text(to));
        return fail("Hedef klasörde aynı adla bir klasör var. Dosyalar korundu.");
    }
    QUV_TRY(make_folders(to.parent_path()));

    // The change names the disabled folder in both directions; the action tells which way the move
    // goes.
    auto pending = QUV_TRY(PendingChange::create(action, record, SkillChange { disabled }));
    return run_skill_move(manager, pending, record, from, to);
}

} // namespace quv::core::transactions
