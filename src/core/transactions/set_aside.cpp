#include "core/transactions/set_aside.h"

#include <cerrno>
#include <sys/stat.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/folder_owner.h"
#include "core/files/open_regular.h"
#include "core/files/write_failure.h"
#include "core/transactions/found_agent_file.h"
#include "core/transactions/frame.h"
#include "core/transactions/pending_change.h"
#include "core/transactions/recover.h"
#include "core/transactions/remove_new_file.h"
#include "core/transactions/staging.h"

namespace quv::core::transactions {

namespace {

// Names past this many records set aside are not drawn.
constexpr int max_set_aside = 100000;

// The record as far as it reads; none when it does not, and when it is a
// symbolic link, which is never followed: what it leads to is no record of
// this program's.
std::optional<PendingChange> readable_record(const Manager& manager)
{
    auto path = pending_path(manager);
    auto file = open_regular(path, FinalLink::refuse);
    if (!file || !*file)
        return std::nullopt;
    auto text = read_whole(**file, path);
    if (!text)
        return std::nullopt;
    auto pending = read_pending(*text);
    return pending ? std::optional(std::move(*pending)) : std::nullopt;
}

// Something other than a folder at the set-aside folder's name (a file, a
// symbolic link, whether it leads anywhere or not) is someone else's: it is
// neither moved nor followed, and the record stays where it is until the
// person clears the name. The words that gave this way out named the folder,
// so the record is kept nowhere else.
Status refuse_other_than_folder(const std::filesystem::path& folder, const std::filesystem::path& record)
{
    struct stat status { };
    if (::lstat(folder.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return {};
    return fail(fmt::format("QUV skills keeps the records it sets aside in the folder {}, but a file or a "
                            "symbolic link stands at that name. Move it away or remove it, then set the "
                            "interrupted change aside again; until then the recovery record stays at {}.",
        folder.string(), record.string()));
}

// What only this program made for the change, which goes as at any
// settling: its new file beside the agent's file, and its reservation at
// the skill's name. Only of a record it can act on, whose paths it checked.
Status take_back_own(const Manager& manager, const PendingChange& pending)
{
    if (!validate_change(manager, pending))
        return {};
    auto agents = agent_file_of(manager, pending);
    QUV_TRY(remove_new_file(manager, pending, agents));
    if (pending.moves_into_place() && pending.reservation)
        (void)remove_reservation(pending.record.path, *pending.reservation);
    return {};
}

// Moves the record under the first free name of the set-aside folder.
Result<std::filesystem::path> move_record(const Manager& manager)
{
    auto folder = set_aside_folder(manager);
    QUV_TRY(make_folders(folder));
    auto record = pending_path(manager);
    for (int number = 1; number <= max_set_aside; ++number) {
        auto kept = folder / fmt::format("pending-agent-change-{}.json", number);
        int error = rename_unless_taken(record, kept);
        if (error == 0)
            return kept;
        if (error != EEXIST)
            return fail(failure_in(folder, error, kept));
    }
    return fail(failure_in(folder, EEXIST));
}

// The paths the record names, each once, that something still stands at.
std::vector<std::filesystem::path> still_there(const PendingChange& pending)
{
    std::vector<std::filesystem::path> named { pending.record.path };
    if (const auto* skill = std::get_if<SkillChange>(&pending.change))
        named.push_back(skill->working);
    if (const auto& file = pending.new_file) {
        named.push_back(file->path);
        if (file->aside)
            named.push_back(*file->aside);
    }
    std::vector<std::filesystem::path> left;
    for (auto& path : named) {
        struct stat status { };
        if (!path.empty() && ::lstat(path.c_str(), &status) == 0
            && std::ranges::find(left, path) == left.end())
            left.push_back(std::move(path));
    }
    return left;
}

} // namespace

std::filesystem::path set_aside_folder(const Manager& manager)
{
    return manager.state_dir() / "set-aside";
}

Result<SetAside> set_aside_pending(Manager& manager)
{
    auto waiting = recover(manager);
    if (waiting)
        return fail("Kenara alınacak yarım kalmış bir değişiklik yok.");
    if (!waiting.error().set_aside)
        return fail(std::move(waiting.error().text));
    QUV_TRY(refuse_other_than_folder(set_aside_folder(manager), pending_path(manager)));
    auto pending = readable_record(manager);
    if (pending)
        QUV_TRY(take_back_own(manager, *pending));
    SetAside done;
    done.record = QUV_TRY(move_record(manager));
    done.read = pending.has_value();
    // No pending change is left to name a staging folder, which holds only
    // what this program downloaded.
    sweep_staging(manager);
    if (pending)
        done.left = still_there(*pending);
    return done;
}

} // namespace quv::core::transactions
