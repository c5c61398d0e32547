#include "core/transactions/recover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/path_rules.h"
#include "core/files/read_optional.h"
#include "core/transactions/changes.h"
#include "core/transactions/fingerprint.h"
#include "core/transactions/folder_made_for.h"
#include "core/transactions/found_agent_file.h"
#include "core/transactions/frame.h"
#include "core/transactions/left_folders.h"
#include "core/transactions/remove_new_file.h"
#include "core/transactions/set_aside.h"
#include "core/transactions/staging.h"

namespace quv::core::transactions {

namespace {

enum class Outcome { committed, apply, drop, conflict };

// The record on disk: none, a change, or damaged. A damaged record still
// blocks every operation, since it is what recovery needs, until the person
// sets it aside.
struct PendingFile {
    std::optional<PendingChange> change;
    std::optional<std::string> damage;
};

// Why a record that is a symbolic link is not read: whatever it leads to is
// not a record this program wrote there.
constexpr std::string_view record_is_a_link = "it is a symbolic link, which QUV skills does not follow";

Result<PendingFile> read_pending_file(const Manager& manager)
{
    auto path = pending_path(manager);
    struct stat status { };
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        return PendingFile { std::nullopt, std::string(record_is_a_link) };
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

Waiting damaged(const Manager& manager, std::string_view damage)
{
    return { fmt::format("The recovery record \"{}\" is damaged ({}). To go on, set the interrupted change "
                         "aside: QUV keeps the record in {} and leaves the agents' files as they are.",
                 pending_path(manager).string(), damage, set_aside_folder(manager).string()),
        true };
}

// A whole record that this process cannot act on since the agent's folder
// it names is elsewhere for it: a start that finds the agent there settles
// it, and only that start can list what the change made, so setting it
// aside comes last.
Waiting made_elsewhere(const Manager& manager, const PendingChange& pending, const FolderMadeFor& made_for)
{
    auto start_with = fmt::format("{}={}", made_for.variable, made_for.value);
    return { fmt::format("The interrupted change of \"{}\" ({}) was made for the agent folder {}, but with {} as "
                         "it is now, QUV skills looks for this agent elsewhere. To finish the change, quit QUV "
                         "skills and start it with {}. If that folder is gone for good, set the interrupted "
                         "change aside instead: QUV keeps its record in {} and leaves the agents' files as they "
                         "are; what the change wrote there stays, with no install to remove it.",
                 pending.record.name, pending.record.agent_id, made_for.folder.string(), made_for.variable,
                 start_with, set_aside_folder(manager).string()),
        true, std::move(start_with) };
}

// A failure that is not the record's: the record stays for a later start,
// and the words say what waits for what.
Waiting stays(std::string text)
{
    return { std::move(text), false };
}

bool committed(const Manager& manager, const PendingChange& pending)
{
    const auto& history = manager.store().history;
    return std::ranges::find(history, pending.activity_id, &Activity::id) != history.end();
}

// Whether the record is one this program can act on, told before any file
// is looked at: one it wrote so, for this home. No change of the agents'
// files mends a record that is not.
Status usable(const Manager& manager, const PendingChange& pending, const Machine& machine)
{
    QUV_TRY(validate_change(manager, pending, machine));
    if (!std::holds_alternative<SkillChange>(pending.change) || committed(manager, pending))
        return {};
    if (!QUV_TRY(pending.staging_path()))
        return fail("Missing agent transaction staging path.");
    if (!pending.record.hash)
        return fail("Missing skill fingerprint.");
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

// A record that `usable` passed.
Result<Outcome> decide_skill(const PendingChange& pending)
{
    auto working = *QUV_TRY(pending.staging_path());
    std::filesystem::path placed(pending.record.path);
    auto target = QUV_TRY(skill_fingerprint(placed));
    auto staged = QUV_TRY(skill_fingerprint(working));
    const auto& hash = *pending.record.hash;
    // A reservation taken up: the move never happened.
    bool into_place = pending.moves_into_place();
    auto& destination = into_place ? target : staged;
    if ((into_place ? staged : target) == hash && take_up_reservation(pending, into_place ? placed : working))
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
        // The skill is still whole where it waited, so the move never
        // happened: an empty folder at the name that could not be taken up
        // as this program's reservation is no conflict, and stays.
        if ((!target || is_empty_folder(placed)) && staged_is_hash)
            return Outcome::drop;
        return Outcome::conflict;
    }
    return Outcome::conflict;
}

// `agents`: the agent's file of a configuration change, read only when the
// decision needs it. A record that `usable` passed.
Result<Outcome> decide(const Manager& manager, const PendingChange& pending, FoundAgentFile& agents)
{
    if (committed(manager, pending))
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

// The install the user sees in the list that the change is about: for a
// repair, the one being replaced, else the change's own; none when neither
// is listed (an install that never got there, a record the store lost).
const Installed* listed_record(const Manager& manager, const PendingChange& pending)
{
    const auto& installed = manager.store().installed;
    for (const std::string* id : { pending.replaces ? &*pending.replaces : nullptr, &pending.record.id }) {
        if (!id)
            continue;
        auto found = std::ranges::find(installed, *id, &Installed::id);
        if (found != installed.end())
            return &*found;
    }
    return nullptr;
}

Waiting conflict(const Manager& manager, const PendingChange& pending)
{
    constexpr std::string_view preserved = "Agent files changed during the interrupted operation. The files "
                                           "and recovery record were preserved.";
    if (const auto* listed = listed_record(manager, pending))
        return stays(
            fmt::format("{} To go on, remove the install \"{}\" ({}): QUV then forgets it and leaves "
                        "its files as they are.",
                preserved, listed->name, pending.record.agent_id));
    return { fmt::format(
                 "{} To go on, set the interrupted change of \"{}\" ({}) aside: QUV keeps its record in "
                 "{} and leaves the agents' files as they are.",
                 preserved, pending.record.name, pending.record.agent_id, set_aside_folder(manager).string()),
        true };
}

tl::expected<void, Waiting> recover_record(Manager& manager)
{
    auto file = read_pending_file(manager);
    if (!file)
        return tl::unexpected(stays(file.error()));
    if (file->damage)
        return tl::unexpected(damaged(manager, *file->damage));
    auto& pending = file->change;
    if (!pending)
        return {};
    if (auto checked = usable(manager, *pending, manager.machine()); !checked) {
        auto usable_on = [&](const Machine& machine) { return usable(manager, *pending, machine).has_value(); };
        if (auto made_for = folder_made_for(manager.machine(), *pending, usable_on))
            return tl::unexpected(made_elsewhere(manager, *pending, *made_for));
        return tl::unexpected(damaged(manager, checked.error()));
    }
    auto agents = agent_file_of(manager, *pending);
    auto outcome = decide(manager, *pending, agents);
    if (!outcome)
        return tl::unexpected(stays(outcome.error()));
    Status settled;
    switch (*outcome) {
    case Outcome::committed:
    case Outcome::drop:
        settled = remove_new_file(manager, *pending, agents);
        break;
    case Outcome::apply:
        settled = commit_change(manager, *pending);
        if (settled)
            settled = remove_new_file(manager, *pending, agents);
        break;
    case Outcome::conflict:
        return tl::unexpected(conflict(manager, *pending));
    }
    if (settled)
        settled = finish_change(manager, *pending);
    if (!settled)
        return tl::unexpected(stays(settled.error()));
    if (*outcome == Outcome::drop)
        note_left_folder(manager, *pending);
    return {};
}

} // namespace

tl::expected<void, Waiting> recover(Manager& manager)
{
    if (auto settled = recover_record(manager); !settled)
        return settled;
    // No pending change is left to name a staging folder.
    sweep_staging(manager);
    return {};
}

Result<bool> settle_conflict_by_removal(Manager& manager, const std::string& record_id)
{
    auto file = QUV_TRY(read_pending_file(manager));
    const auto& pending = file.change;
    if (!pending || (pending->record.id != record_id && pending->replaces != record_id)
        || !usable(manager, *pending, manager.machine()))
        return false;
    auto agents = agent_file_of(manager, *pending);
    if (QUV_TRY(decide(manager, *pending, agents)) != Outcome::conflict)
        return false;
    // First, so that the install stays listed, and the way out with it,
    // while this program's file does.
    QUV_TRY(remove_new_file(manager, *pending, agents));
    auto& installed = manager.store().installed;
    auto found = std::ranges::find(installed, record_id, &Installed::id);
    if (found != installed.end())
        QUV_TRY(commit_removal_without_files(manager, Installed(*found)));
    QUV_TRY(delete_file(pending_path(manager)));
    return true;
}

} // namespace quv::core::transactions

namespace quv::core {

Status Manager::recover_pending()
{
    if (auto recovered = transactions::recover(*this); !recovered)
        return fail(std::move(recovered.error().text));
    return {};
}

} // namespace quv::core
