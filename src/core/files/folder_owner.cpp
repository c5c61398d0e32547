/*
 * Makes folders from the top down and hands each new one to the owner of the folder it was made
 * in. make_folders climbs from the target to the nearest existing folder, then calls make_folder
 * on the way back down, and that passes a descriptor of the new folder to take_folder_owner. Since
 * a level gets its owner before the next one is made inside it, the owner of the nearest existing
 * folder carries down the chain.
 */
#include "core/files/folder_owner.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/environment/environment.h"
#include "core/files/file_descriptor.h"
#include "core/files/os_error.h"
#include "core/files/temporary_file.h"
#include "core/files/write_failure.h"

namespace quv::core {

namespace {

enum class Standing { nothing, folder, other };

// What stands at the path, a link followed.
Result<Standing> standing_at(const std::filesystem::path& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode) ? Standing::folder : Standing::other;
    // A dangling link counts as nothing too, because stat follows it and finds no target.
    if (errno == ENOENT)
        return Standing::nothing;
    return fail(os_error_text(errno));
}

std::optional<Owner> owner_of(const std::filesystem::path& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return Owner { status.st_uid, status.st_gid };
}

// A folder where anyone may make files and only their owners remove them.
bool shared_sticky(const struct stat& status)
{
    return (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
}

} // namespace

std::optional<Owner> owner_for(const std::filesystem::path& folder)
{
    struct stat status { };
    if (::stat(folder.c_str(), &status) != 0)
        return std::nullopt;
    if (!shared_sticky(status))
        return Owner { status.st_uid, status.st_gid };
    // In a folder such as /tmp (mode 1777) the owner is usually root, which says nothing about who
    // the new file is for, so the owner of HOME decides.
    auto home = ProcessEnvironment().absolute_folder("HOME");
    return home ? owner_of(*home) : std::nullopt;
}

void take_folder_owner(int fd, const std::filesystem::path& folder)
{
    auto owner = owner_for(folder);
    // When the user already matches, the group is left alone as well, even if it differs.
    if (owner && owner->user != ::geteuid())
        (void)::fchown(fd, owner->user, owner->group);
}

Result<bool> make_folder(const std::filesystem::path& folder, mode_t mode)
{
    auto parent = folder.has_parent_path() ? folder.parent_path() : std::filesystem::path(".");
    if (make_at(folder, [&] { return ::mkdir(folder.c_str(), mode); }) != 0) {
        if (errno == EEXIST)
            return false;
        return fail(failure_in(parent, errno));
    }
    // The owner is set through a descriptor; O_NOFOLLOW and O_DIRECTORY keep a link or a file that
    // took the name meanwhile from being changed instead. If the open fails, the folder still
    // counts as made.
    FileDescriptor made(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.get() >= 0)
        take_folder_owner(made.get(), parent);
    return true;
}

Status make_folders(const std::filesystem::path& folder, mode_t mode)
{
    auto target = folder.lexically_normal();
    // A trailing slash, as in "a/b/", leaves an empty file name. Kept, it would queue both "a/b/"
    // and "a/b", and the folder would be made as an ancestor with 0777 instead of `mode`.
    if (!target.has_filename())
        target = target.parent_path();
    // The missing folders, nearest first.
    std::vector<std::filesystem::path> missing;
    for (auto path = target; !path.empty() && path != path.root_path(); path = path.parent_path()) {
        auto standing = QUV_TRY(standing_at(path));
        if (standing == Standing::folder)
            break;
        if (standing == Standing::other)
            return fail(os_error_text(ENOTDIR));
        missing.push_back(path);
    }
    while (!missing.empty()) {
        auto path = std::move(missing.back());
        missing.pop_back();
        // The path is already popped, so an empty list means this is the target itself.
        bool made = QUV_TRY(make_folder(path, missing.empty() ? mode : 0777));
        // Another process may make it meanwhile; a folder is all it takes.
        if (!made && QUV_TRY(standing_at(path)) != Standing::folder)
            return fail(os_error_text(ENOTDIR));
    }
    return {};
}

} // namespace quv::core
