#include "core/transactions/remove_new_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/folder_owner.h"
#include "core/files/open_regular.h"
#include "core/files/path_rules.h"
#include "core/files/pinned_file.h"
#include "core/files/temporary_file.h"
#include "core/files/write_atomic.h"
#include "core/transactions/frame.h"
#include "core/transactions/new_file_text.h"

namespace quv::core::transactions {

namespace {

// Whether this program may have made the file in `folder`: it is the
// process's own, or belongs to whom what it makes there is given.
bool owned_as_made(const struct stat& status, const std::filesystem::path& folder)
{
    if (status.st_uid == ::geteuid())
        return true;
    auto owner = owner_for(folder);
    return owner && owner->user == status.st_uid;
}

// Whether the open file is the change's new file with nothing of anyone
// else's in it.
bool is_new_file(const PendingChange& pending, const FileDescriptor& file, const struct stat& status,
    FoundAgentFile& agents)
{
    const auto& recorded = *pending.new_file;
    if (recorded.identity && identity_of(status) != *recorded.identity)
        return false;
    if (recorded.born && birth_time(file.get()) != recorded.born)
        return false;
    if (recorded.filled)
        return holds_new_text(pending, file, Extent::whole, agents);
    // A record of an earlier version, which told the file from the moment it
    // was made: its birth time tells that very file, which only this
    // program wrote into.
    if (recorded.identity && recorded.born)
        return true;
    return status.st_size == 0 || holds_new_text(pending, file, Extent::beginning, agents);
}

// Whether `name` (beside the record's path) holds the change's new file.
bool holds_new_file(const PendingChange& pending, const std::filesystem::path& name, FoundAgentFile& agents)
{
    if (!pending.beside_record(name) || !refuse_symlinks(name))
        return false;
    auto opened = open_regular(name, FinalLink::refuse);
    if (!opened || !*opened)
        return false;
    const auto& file = **opened;
    struct stat status { };
    return ::fstat(file.get(), &status) == 0 && owned_as_made(status, name.parent_path())
        && is_new_file(pending, file, status, agents);
}

// A rename that never replaces what stands at `to`: 0, or the error number.
int move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

// Moves the file at `named` aside under a free name of the temporary
// pattern beside it, which the record gives first: the place, or none when
// the file could not be moved.
std::optional<std::filesystem::path> set_aside(
    const Manager& manager, const PendingChange& pending, const std::filesystem::path& named)
{
    auto moved = pending;
    auto& aside = moved.new_file->aside;
    for (int attempt = 0; attempt < max_name_draws; ++attempt) {
        aside = temporary_name_in(named.parent_path());
        auto record = write_pending(moved);
        if (!record || !write_atomic(pending_path(manager), *record))
            return std::nullopt;
        int error = move_unless_taken(named, *aside);
        if (error == 0)
            return aside;
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void remove_new_file(const Manager& manager, const PendingChange& pending, FoundAgentFile& agents)
{
    if (!pending.new_file_beside_record())
        return;
    const auto& named = pending.new_file->path;
    // A recovery cut short after moving the file aside: it goes back under
    // the name, where it is checked as below.
    const auto& left_aside = pending.new_file->aside;
    if (left_aside && holds_new_file(pending, *left_aside, agents)
        && move_unless_taken(*left_aside, named) != 0)
        return;
    if (!holds_new_file(pending, named, agents))
        return;
    // Another program may rename a file of its own onto the name at any
    // moment: the file is moved aside first, so that the file checked is the
    // one removed. The record names the place before the move, so that a
    // kill leaves the file where the next start looks.
    auto aside = set_aside(manager, pending, named);
    if (!aside || crash_at(CrashPoint::moved_aside))
        return;
    if (holds_new_file(pending, *aside, agents)) {
        ::unlink(aside->c_str());
        return;
    }
    // Another program's file, back under its name; where yet another file
    // took the name meanwhile, it stays aside, whole.
    (void)move_unless_taken(*aside, named);
}

} // namespace quv::core::transactions
