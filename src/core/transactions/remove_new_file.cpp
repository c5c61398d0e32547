#include "core/transactions/remove_new_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/files/folder_owner.h"
#include "core/files/open_regular.h"
#include "core/files/path_rules.h"
#include "core/files/pinned_file.h"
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

// Whether the open file under the recorded name is the change's new file
// with nothing of anyone else's in it.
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

} // namespace

void remove_new_file(const PendingChange& pending, FoundAgentFile& agents)
{
    if (!pending.new_file_beside_record())
        return;
    const auto& path = pending.new_file->path;
    if (!refuse_symlinks(path))
        return;
    auto opened = open_regular(path, FinalLink::refuse);
    if (!opened || !*opened)
        return;
    const auto& file = **opened;
    struct stat status { };
    if (::fstat(file.get(), &status) != 0 || !owned_as_made(status, path.parent_path())
        || !is_new_file(pending, file, status, agents))
        return;
    // The name still holds the file examined.
    struct stat now { };
    if (::lstat(path.c_str(), &now) == 0 && identity_of(now) == identity_of(status))
        ::unlink(path.c_str());
}

} // namespace quv::core::transactions
