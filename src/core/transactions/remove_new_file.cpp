#include "core/transactions/remove_new_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/folder_owner.h"
#include "core/files/full_disk.h"
#include "core/files/open_regular.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/pinned_file.h"
#include "core/files/refused_write.h"
#include "core/files/temporary_file.h"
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

// Whether the agent's file holds the change's whole new text: the change
// landed and stands. A file under a name of the record's that holds that
// whole text too is then at most a second name or a copy of the agent's
// file, and its removal loses nothing of anyone's, however the file system
// numbers it: sshfs gives each name a number of its own, and new numbers
// after a remount, such as a dropped connection needs.
bool landed_and_stands(const PendingChange& pending, FoundAgentFile& agents)
{
    const auto* change = std::get_if<ConfigChange>(&pending.change);
    const auto& found = agents.text();
    return change && change->after && found && *found && (*found)->digest == *change->after;
}

// Whether the open file is the change's new file with nothing of anyone
// else's in it. `as`: the identity the file must have, in place of the
// record's.
bool is_new_file(const PendingChange& pending, const FileDescriptor& file, const struct stat& status,
    FoundAgentFile& agents, std::optional<FileIdentity> as)
{
    const auto& recorded = *pending.new_file;
    auto identity = as ? as : recorded.identity;
    if (identity && identity_of(status) != *identity
        && !(recorded.filled && landed_and_stands(pending, agents)))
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

// Whether `name` (beside the record's path) holds the change's new file:
// the identity it has there, none when it does not. `as`: the identity the
// file checked before a move has under the name it was moved to, which a
// file system may number apart from the one it had.
std::optional<FileIdentity> holds_new_file(const PendingChange& pending, const std::filesystem::path& name,
    FoundAgentFile& agents, std::optional<FileIdentity> as = std::nullopt)
{
    if (!pending.beside_record(name) || !refuse_symlinks(name))
        return std::nullopt;
    auto opened = open_regular(name, FinalLink::refuse);
    if (!opened || !*opened)
        return std::nullopt;
    const auto& file = **opened;
    struct stat status { };
    if (::fstat(file.get(), &status) != 0 || !owned_as_made(status, name.parent_path())
        || !is_new_file(pending, file, status, agents, as))
        return std::nullopt;
    return identity_of(status);
}

// How the clean-up tells that this program's file stays at `name` for now:
// the folder's disk or quota without room, in the words of `no_room_text`;
// a removal refused for want of the right, which no later start gets past
// by itself, with the folder, the file, and what the person can do: remove
// the file, which holds nothing but this program's text, or clear the way
// as `refusal_text` tells; or else the file and the error's name.
std::string stays_text(const std::filesystem::path& name, int error)
{
    auto folder = name.parent_path();
    if (auto why = no_room(error))
        return no_room_text(folder, *why);
    if (auto refused = refusal_in(folder, error, name))
        return fmt::format(
            "QUV skills, {} klasöründe yarım kalan {} dosyasını kaldıramıyor. Dosyada yalnızca "
            "QUV skills tarafından yazılan metin var; onu kendin de silebilirsin. Kurma, kaldırma ve "
            "açıp kapatma işlemleri dosya gidene kadar bekler. {}",
            folder.string(), name.filename().string(), refusal_text(*refused));
    return fmt::format("QUV skills yarım kalan {} dosyasını kaldıramadı ({}). Yeniden deneyecek.",
        name.string(), os_error_name(error));
}

// Removes the name, which a file of this program's holds and no other
// program gives.
Status remove_at(const std::filesystem::path& name)
{
    int error = injected_fault(name, FillStep::removed).value_or(0);
    if (error == 0 && ::unlink(name.c_str()) != 0)
        error = errno;
    if (error != 0 && error != ENOENT)
        return fail(stays_text(name, error));
    return {};
}

// Whether the two names are one file: a move by a hard link (where the file
// system refuses the rename's flags) that a kill cut short leaves the file
// under both.
bool one_file(const std::filesystem::path& first, const std::filesystem::path& second)
{
    struct stat one { };
    struct stat other { };
    return ::lstat(first.c_str(), &one) == 0 && ::lstat(second.c_str(), &other) == 0
        && identity_of(one) == identity_of(other);
}

// The identity of what stands at the path now; none when nothing does.
std::optional<FileIdentity> identity_now(const std::filesystem::path& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identity_of(status);
}

// Moves the file at `named`, the file `checked`, aside under a free name of
// the temporary pattern beside it, which the record gives first: the place,
// none when no file is left to move, or why the file stays where it is.
// `checked` becomes the identity the file has there. A file that got the
// aside name but kept its own, which could not be removed, loses the aside
// name again where that provably names it, so that the next start finds it
// under the one name the record gave it first.
Result<std::optional<std::filesystem::path>> set_aside(const Manager& manager, const PendingChange& pending,
    const std::filesystem::path& named, FileIdentity& checked, FoundAgentFile& agents)
{
    auto moved = pending;
    auto& aside = moved.new_file->aside;
    for (int attempt = 0; attempt < max_name_draws; ++attempt) {
        aside = temporary_name_in(named.parent_path());
        QUV_TRY(save_pending(manager, moved));
        HeldFile held { checked };
        int error = rename_unless_taken(named, *aside, held);
        checked = held.identity;
        if (held.both_names) {
            if (holds_new_file(pending, *aside, agents, checked))
                (void)remove_at(*aside);
            return fail(stays_text(named, error));
        }
        if (error == 0)
            return aside;
        if (error == ENOENT)
            return std::optional<std::filesystem::path>();
        if (error != EEXIST)
            return fail(stays_text(named, error));
    }
    return fail(stays_text(named, EEXIST));
}

} // namespace

Status remove_new_file(const Manager& manager, const PendingChange& pending, FoundAgentFile& agents)
{
    if (!pending.new_file_beside_record())
        return {};
    const auto& named = pending.new_file->path;
    // A recovery cut short after moving the file aside, or one that could
    // not remove the file's first name after giving it the aside one: the
    // file is removed there when it is this program's, whatever took the
    // name since, and goes back under the name otherwise, unless the name is
    // taken. The aside name was drawn and recorded before anything went
    // there, so what holds this program's text there is told by that,
    // however the file system numbers it (sshfs gives a second name a number
    // of its own, which no record knows). An aside that is the recorded name
    // itself (a record edited by hand) is none.
    const auto& left_aside = pending.new_file->aside;
    if (left_aside && *left_aside != named && pending.beside_record(*left_aside)) {
        if (one_file(*left_aside, named)
            || holds_new_file(pending, *left_aside, agents, identity_now(*left_aside)))
            QUV_TRY(remove_at(*left_aside));
        else
            (void)rename_unless_taken(*left_aside, named);
    }
    auto checked = holds_new_file(pending, named, agents);
    if (!checked)
        return {};
    // Another program may rename a file of its own onto the name at any
    // moment: the file is moved aside first, so that the file checked is the
    // one removed. The record names the place before the move, so that a
    // kill leaves the file where the next start looks.
    auto aside = QUV_TRY(set_aside(manager, pending, named, *checked, agents));
    if (!aside)
        return {};
    if (crash_at(CrashPoint::moved_aside))
        return fail(simulated_crash);
    if (holds_new_file(pending, *aside, agents, *checked))
        return remove_at(*aside);
    // Another program's file, back under its name; where yet another file
    // took the name meanwhile, it stays aside, whole.
    (void)rename_unless_taken(*aside, named);
    return {};
}

} // namespace quv::core::transactions
