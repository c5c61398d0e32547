#include "core/transactions/frame.h"

#include <cerrno>
#include <unistd.h>

#include <fmt/format.h>

#include "core/agents/agents.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/replace_unchanged.h"
#include "core/files/write_atomic.h"
#include "core/files/write_failure.h"
#include "core/transactions/fingerprint.h"
#include "core/transactions/full_disk_change.h"
#include "core/transactions/move_folder.h"
#include "core/transactions/record_paths.h"
#include "core/transactions/remove_new_file.h"

namespace quv::core::transactions {

namespace {

CrashHook& crash_hook()
{
    static CrashHook hook;
    return hook;
}

} // namespace

void set_crash_hook(CrashHook hook)
{
    crash_hook() = std::move(hook);
}

bool crash_at(CrashPoint point)
{
    return crash_hook() && crash_hook()(point);
}

std::filesystem::path pending_path(const Manager& manager)
{
    return manager.state_dir() / pending_file_name;
}

std::filesystem::path disabled_folder(const Manager& manager, const Installed& record)
{
    return manager.state_dir() / "disabled" / record.id;
}

Status delete_file(const std::filesystem::path& path)
{
    if (::unlink(path.c_str()) != 0)
        return fail(failure_in(path.parent_path(), errno, path));
    return {};
}

Status validate_change(const Manager& manager, const PendingChange& pending)
{
    return validate_change(manager, pending, manager.machine());
}

Status validate_change(const Manager& manager, const PendingChange& pending, const Machine& machine)
{
    auto table = agents(machine);
    const Agent* agent = find_agent(table, pending.record.agent_id);
    if (!agent)
        return fail("Invalid agent in transaction.");
    QUV_TRY(check_record_paths(pending.record, *agent));
    const auto* skill = std::get_if<SkillChange>(&pending.change);
    if ((skill != nullptr) != (pending.record.type == "skill"))
        return fail("Invalid agent transaction type.");
    if (skill && (pending.action == Action::disable || pending.action == Action::enable)) {
        if (skill->working != disabled_folder(manager, pending.record) || !safe_relative(pending.record.id))
            return fail("Invalid agent transaction staging path.");
    }
    return {};
}

Status save_pending(const Manager& manager, const PendingChange& pending)
{
    return write_atomic(pending_path(manager), QUV_TRY(write_pending(pending)));
}

Status record_change(Manager& manager, const PendingChange& pending)
{
    auto kept = manager.store();
    auto& store = manager.store();
    const auto& id = pending.record.id;
    auto drop = [&store](const std::string& dropped) {
        std::erase_if(store.installed, [&](const Installed& record) { return record.id == dropped; });
    };
    switch (pending.action) {
    case Action::install:
        if (pending.replaces)
            drop(*pending.replaces);
        store.installed.push_back(pending.record);
        break;
    case Action::remove:
        drop(id);
        break;
    case Action::disable:
    case Action::enable: {
        auto found = std::ranges::find(store.installed, id, &Installed::id);
        if (found != store.installed.end()) {
            found->disabled = pending.action == Action::disable;
            // A switch-on tells anew whether the map is the install's own.
            found->created_map = pending.record.created_map;
        }
        break;
    }
    }
    store.history.insert(store.history.begin(),
        Activity {
            pending.activity_id, pending.record.name, pending.record.agent_id, pending.action, pending.at });
    auto saved = manager.save();
    if (!saved)
        manager.store() = std::move(kept);
    return saved;
}

Status commit_change(Manager& manager, const PendingChange& pending)
{
    if (auto recorded = record_change(manager, pending); !recorded)
        return fail(record_waits_text(recorded.error(), pending.record.path));
    return {};
}

Status finish_change(const Manager& manager, const PendingChange& pending)
{
    auto working = QUV_TRY(pending.staging_path());
    if (working && (pending.action == Action::install || pending.action == Action::remove)) {
        auto fingerprint = skill_fingerprint(*working);
        if (fingerprint && *fingerprint && pending.record.hash && **fingerprint == *pending.record.hash) {
            std::error_code error;
            std::filesystem::remove_all(*working, error);
            if (error)
                return fail(os_error_text(error));
        }
    }
    return delete_file(pending_path(manager));
}

Status run_transaction(Manager& manager, const PendingChange& pending, const std::function<Status()>& step,
    const std::function<Status()>& clean_up)
{
    QUV_TRY(validate_change(manager, pending));
    QUV_TRY(save_pending(manager, pending));
    if (crash_at(CrashPoint::record_written))
        return fail(simulated_crash);

    if (auto stepped = step(); !stepped) {
        if (auto cleared = delete_file(pending_path(manager)); !cleared)
            fmt::print(stderr, "QUV skills could not clear an unapplied transaction: {}\n", cleared.error());
        return stepped;
    }
    if (crash_at(CrashPoint::step_done))
        return fail(simulated_crash);

    QUV_TRY(commit_change(manager, pending));
    if (crash_at(CrashPoint::committed))
        return fail(simulated_crash);

    auto finished = clean_up ? clean_up() : Status {};
    if (finished)
        finished = finish_change(manager, pending);
    if (!finished)
        fmt::print(stderr, "QUV skills could not clean up a completed transaction: {}\n", finished.error());
    return {};
}

Result<ConfigStep> run_config_change(Manager& manager, const PendingChange& pending,
    const std::filesystem::path& path, std::optional<std::string_view> read_before,
    std::optional<NewConfigText> text)
{
    bool changed = false;
    // The record names the new file before it is made: whatever a kill
    // leaves under that name can then be told from anything else beside the
    // agent's file, and goes when recovery settles the change.
    std::optional<Replacement> replacement;
    auto recorded = pending;
    auto write_record = [&] { return save_pending(manager, recorded); };
    if (text) {
        replacement = QUV_TRY(Replacement::name(path));
        recorded.new_file = NewFile { replacement->temporary(), std::nullopt, std::nullopt, false,
            text->splices, text->backup };
    }
    // Once the new file holds the whole text, the record says so and tells
    // the very file: from then on it is told by both, which neither a write
    // into it nor a file made later under its name keeps.
    auto note_filled = [&]() -> Status {
        auto& file = *recorded.new_file;
        file.identity = replacement->identity();
        file.born = replacement->born();
        file.filled = true;
        return write_record();
    };
    // Where the new file's temporary name stayed a second name of the file
    // in place, it goes as a start's recovery would take it away, proved
    // this program's; until it can be, the record stays and names it, the
    // change is settled as made by the next start, and the overview tells
    // why it stays.
    auto second_name_gone = [&]() -> Status {
        if (!replacement || !replacement->temporary_stays())
            return {};
        FoundAgentFile agents(path);
        return remove_new_file(manager, recorded, agents);
    };
    auto write_new_text = [&]() -> Status {
        if (text) {
            QUV_TRY(replacement->make([&](const std::filesystem::path& drawn) -> Status {
                recorded.new_file->path = drawn;
                return write_record();
            }));
        }
        // Another program may write the file at any time: the replacement
        // lands only over the very file the edit started from.
        auto replaced = text ? replacement->land(read_before, text->pieces, note_filled)
                             : replace_unchanged(path, read_before, std::nullopt);
        if (QUV_TRY(std::move(replaced)) == Replaced::yes)
            return {};
        changed = true;
        return fail(changed_by_another);
    };
    auto ran = run_transaction(manager, recorded, write_new_text, second_name_gone);
    if (!ran && changed)
        return ConfigStep::file_changed;
    QUV_TRY(std::move(ran));
    return ConfigStep::done;
}

Status run_skill_move(Manager& manager, const PendingChange& pending, const Installed& record,
    const std::filesystem::path& from, const std::filesystem::path& to)
{
    return run_transaction(manager, pending, [&]() -> Status {
        constexpr const char* changed
            = "Skill dosyaları değişmiş. Dosyalarını korumak için işlem durduruldu.";
        if (!record.hash)
            return fail(changed);
        auto fingerprint = QUV_TRY(skill_fingerprint(from));
        if (!fingerprint || *fingerprint != *record.hash)
            return fail(changed);
        return move_skill_folder(manager, pending, from, to);
    });
}

Status move_skill_folder(const Manager& manager, const PendingChange& pending,
    const std::filesystem::path& from, const std::filesystem::path& to)
{
    // The other moves go to names only this program gives, whose
    // reservation a start takes up as this program's by its name alone.
    if (!pending.moves_into_place())
        return move_folder(from, to);
    return move_folder(from, to, [&](const Reservation& made) {
        auto noted = pending;
        noted.reservation = made;
        return save_pending(manager, noted);
    });
}

} // namespace quv::core::transactions
