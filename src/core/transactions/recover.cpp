#include "core/transactions/recover.h"

#include <unistd.h>

#include <fmt/format.h>

#include "core/backups/backup_name.h"
#include "core/backups/backups_folder.h"
#include "core/files/flagged_rename.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/read_optional.h"
#include "core/transactions/changes.h"
#include "core/transactions/fingerprint.h"
#include "core/transactions/found_agent_file.h"
#include "core/transactions/frame.h"
#include "core/transactions/remove_new_file.h"
#include "core/transactions/staging.h"

namespace quv::core::transactions {

namespace {

enum class Outcome { committed, apply, drop, conflict };

// The record on disk: none, a change, or damaged. A damaged record still
// blocks every operation, since it is what recovery needs, but it can be
// settled like a conflict.
struct PendingFile {
    std::optional<PendingChange> change;
    std::optional<std::string> damage;
};

Result<PendingFile> read_pending_file(const Manager& manager)
{
    auto path = pending_path(manager);
    QUV_TRY(refuse_symlinks(path));
    auto text = read_optional(path);
    if (!text)
        return PendingFile { std::nullopt, text.error() };
    if (!*text)
        return PendingFile {};
    auto change = read_pending(**text);
    if (!change)
        return PendingFile { std::nullopt, change.error() };
    return PendingFile { std::move(*change), std::nullopt };
}

std::string damaged_text(const Manager& manager, std::string_view damage)
{
    return fmt::format("The recovery record \"{}\" is damaged ({}). To go on, remove the install the "
                       "interrupted change was about: QUV then forgets it, deletes the damaged record and "
                       "leaves the agents' files as they are.",
        pending_path(manager).string(), damage);
}

// Removes a damaged record, be it a file or an empty folder in its place.
Status remove_damaged(const Manager& manager)
{
    std::error_code error;
    std::filesystem::remove(pending_path(manager), error);
    if (error)
        return fail(os_error_text(error));
    return {};
}

Result<Outcome> decide_config(const ConfigChange& change, FoundAgentFile& agents)
{
    const auto& found = agents.text();
    if (!found)
        return fail(found.error());
    if (*found) {
        const auto& now = (*found)->digest;
        if (change.after && now == *change.after)
            return Outcome::apply;
        if (change.before && now == *change.before)
            return Outcome::drop;
        return Outcome::conflict;
    }
    if (!change.after)
        return Outcome::apply;
    if (!change.before)
        return Outcome::drop;
    return Outcome::conflict;
}

// Where the file system refuses the rename's flags, a skill folder's move
// reserves its destination as an empty folder first; a kill before the move
// left it there, with the skill still where the move started. It goes while
// it is provably the one the move made: under a name only this program
// gives, or, at the record's path, the very folder the record notes, still
// empty. A folder the person made there since stays, and the change is
// settled as with any other folder there.
bool take_up_reservation(const PendingChange& pending, const std::filesystem::path& destination)
{
    if (!pending.moves_into_place())
        return ::rmdir(destination.c_str()) == 0;
    return pending.reservation && remove_reservation(destination, *pending.reservation);
}

Result<Outcome> decide_skill(const PendingChange& pending)
{
    auto working = QUV_TRY(pending.staging_path());
    if (!working)
        return fail("Missing agent transaction staging path.");
    if (!pending.record.hash)
        return fail("Missing skill fingerprint.");
    std::filesystem::path placed(pending.record.path);
    auto target = QUV_TRY(skill_fingerprint(placed));
    auto staged = QUV_TRY(skill_fingerprint(*working));
    const auto& hash = *pending.record.hash;
    // A reservation taken up: the move never happened.
    bool into_place = pending.moves_into_place();
    auto& destination = into_place ? target : staged;
    if ((into_place ? staged : target) == hash
        && take_up_reservation(pending, into_place ? placed : *working))
        destination.reset();
    bool target_is_hash = target == hash;
    bool staged_is_hash = staged == hash;
    switch (pending.action) {
    case Action::install:
        if (!staged && target_is_hash)
            return Outcome::apply;
        if (staged_is_hash || (!staged && !target))
            return Outcome::drop;
        return Outcome::conflict;
    case Action::remove:
    case Action::disable:
        if (!target && staged_is_hash)
            return Outcome::apply;
        if (target_is_hash && !staged)
            return Outcome::drop;
        return Outcome::conflict;
    case Action::enable:
        if (target_is_hash && !staged)
            return Outcome::apply;
        if (!target && staged_is_hash)
            return Outcome::drop;
        return Outcome::conflict;
    }
    return Outcome::conflict;
}

// `agents`: the agent's file of a configuration change, read only when the
// decision needs it.
Result<Outcome> decide(const Manager& manager, const PendingChange& pending, FoundAgentFile& agents)
{
    QUV_TRY(validate_change(manager, pending));
    const auto& history = manager.store().history;
    if (std::ranges::find(history, pending.activity_id, &Activity::id) != history.end())
        return Outcome::committed;
    if (const auto* config = std::get_if<ConfigChange>(&pending.change)) {
        // The change left the agent's file as it was, whatever the agent
        // wrote into it since.
        if (pending.never_landed())
            return Outcome::drop;
        return decide_config(*config, agents);
    }
    return decide_skill(pending);
}

// The agent's file of the change, with the change's copy of the file it
// read: a backup's name in the backups folder.
FoundAgentFile agent_file_of(const Manager& manager, const PendingChange& pending)
{
    std::optional<std::filesystem::path> copy;
    if (pending.new_file && pending.new_file->backup) {
        const auto& name = *pending.new_file->backup;
        if (name.find('/') == std::string::npos && parse_backup_name(name))
            copy = backups_folder(manager.state_dir()) / name;
    }
    return FoundAgentFile(pending.record.path, std::move(copy));
}

// The record the user sees in the list: for a repair, the one being
// replaced; otherwise the change's own.
const Installed& listed_record(const Manager& manager, const PendingChange& pending)
{
    const auto& installed = manager.store().installed;
    if (pending.replaces) {
        auto found = std::ranges::find(installed, *pending.replaces, &Installed::id);
        if (found != installed.end())
            return *found;
    }
    return pending.record;
}

Status recover_record(Manager& manager)
{
    auto file = QUV_TRY(read_pending_file(manager));
    if (file.damage)
        return fail(damaged_text(manager, *file.damage));
    auto& pending = file.change;
    if (!pending)
        return {};
    auto agents = agent_file_of(manager, *pending);
    switch (QUV_TRY(decide(manager, *pending, agents))) {
    case Outcome::committed:
    case Outcome::drop:
        QUV_TRY(remove_new_file(manager, *pending, agents));
        return finish_change(manager, *pending);
    case Outcome::apply:
        QUV_TRY(commit_change(manager, *pending));
        QUV_TRY(remove_new_file(manager, *pending, agents));
        return finish_change(manager, *pending);
    case Outcome::conflict:
        break;
    }
    return fail(
        fmt::format("Agent files changed during the interrupted operation. The files and recovery record "
                    "were preserved. To go on, remove the install \"{}\" ({}): QUV then forgets it and "
                    "leaves its files as they are.",
            listed_record(manager, *pending).name, pending->record.agent_id));
}

} // namespace

Result<bool> settle_conflict_by_removal(Manager& manager, const std::string& record_id)
{
    auto file = QUV_TRY(read_pending_file(manager));
    auto& installed = manager.store().installed;
    auto found = std::ranges::find(installed, record_id, &Installed::id);
    if (file.damage) {
        // Which install the change was about cannot be read any more: the
        // user names it by removing it.
        if (found == installed.end())
            return false;
        QUV_TRY(commit_removal_without_files(manager, Installed(*found)));
        QUV_TRY(remove_damaged(manager));
        return true;
    }
    const auto& pending = file.change;
    if (!pending || (pending->record.id != record_id && pending->replaces != record_id))
        return false;
    auto agents = agent_file_of(manager, *pending);
    if (QUV_TRY(decide(manager, *pending, agents)) != Outcome::conflict)
        return false;
    // First, so that the install stays listed, and the way out with it,
    // while this program's file does.
    QUV_TRY(remove_new_file(manager, *pending, agents));
    if (found != installed.end())
        QUV_TRY(commit_removal_without_files(manager, Installed(*found)));
    QUV_TRY(delete_file(pending_path(manager)));
    return true;
}

} // namespace quv::core::transactions

namespace quv::core {

Status Manager::recover_pending()
{
    QUV_TRY(transactions::recover_record(*this));
    // No pending change is left to name a staging folder.
    transactions::sweep_staging(*this);
    return {};
}

} // namespace quv::core
