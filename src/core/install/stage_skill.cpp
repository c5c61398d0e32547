#include "core/install/stage_skill.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/archive/tree_hash.h"
#include "core/created/registry.h"
#include "core/files/file_descriptor.h"
#include "core/files/folder_owner.h"
#include "core/files/full_disk.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/path_text.h"
#include "core/files/remove_on_exit.h"
#include "core/files/temporary_file.h"
#include "core/files/working_folders.h"
#include "core/files/write_failure.h"
#include "core/transactions/changes.h"
#include "core/transactions/staging.h"
#include "util/crypto/random.h"

namespace quv::core {

namespace {

Result<std::filesystem::path> make_staging_folder(const std::filesystem::path& skills)
{
    for (;;) {
        auto staging = skills
            / (std::string(stage_prefix) + QUV_TRY(util::crypto::random_alphanumeric(stage_suffix_length)));
        if (QUV_TRY(make_folder(staging)))
            return staging;
    }
}

// A new file with the process's default permissions, owned as its folder is;
// an executable one also gets the owner-execute bit, never setuid or setgid.
Status write_new_file(const std::filesystem::path& path, const ExtractedFile& file)
{
    auto folder = path.parent_path();
    FileDescriptor fd(make_at(path,
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); }));
    if (fd.get() < 0)
        return fail(failure_in(folder, errno));
    take_folder_owner(fd.get(), folder);
    std::string_view bytes = file.bytes;
    QUV_TRY(write_new(fd.get(), path, std::span(&bytes, 1)));
    if (file.executable) {
        struct stat info { };
        if (::fstat(fd.get(), &info) != 0 || ::fchmod(fd.get(), (info.st_mode & 0777) | S_IXUSR) != 0)
            return fail(os_error_text(errno));
    }
    if (::close(fd.release()) != 0)
        return fail(os_error_text(errno));
    return {};
}

// No room met inside the staging folder is told as the skills folder's:
// the user knows that one, and the staging folder goes with the failure.
Status fill_staging(const std::filesystem::path& staging, const std::vector<ExtractedFile>& files)
{
    auto filled = [&]() -> Status {
        for (const auto& file : files) {
            auto path = staging / std::filesystem::path(file.path);
            QUV_TRY(make_folders(path.parent_path()));
            QUV_TRY(write_new_file(path, file));
        }
        return {};
    }();
    if (!filled) {
        if (auto no_room = no_room_failure(filled.error()))
            return fail(no_room_text(staging.parent_path(), no_room->why));
    }
    return filled;
}

} // namespace

Status stage_skill(Manager& manager, const Agent& agent, Installed& record,
    const std::filesystem::path& target, const std::vector<ExtractedFile>& files, const std::string& revision,
    const std::optional<std::string>& replaces)
{
    QUV_TRY(refuse_symlinks(target));
    QUV_TRY(created::record_dirs(manager.state_dir(), created::missing_dirs(agent.skills)));
    QUV_TRY(make_folders(agent.skills));

    auto staging = QUV_TRY(make_staging_folder(agent.skills));
    // Deleted on every way out; after a successful commit it has been
    // renamed away and nothing is left to delete.
    RemoveOnExit guard(staging);
    // Until the commit has moved it into place, recovery in any process of
    // this application leaves the folder alone.
    auto hold = QUV_TRY(transactions::hold_staging(staging));
    QUV_TRY(fill_staging(staging, files));
    record.hash = QUV_TRY(tree_hash(staging));
    record.revision = revision;
    record.path = QUV_TRY(path_text(target));
    return transactions::commit_staged_skill(manager, record, staging, replaces);
}

} // namespace quv::core
