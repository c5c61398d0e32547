#include "core/files/flagged_rename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/pinned_file.h"
#include "core/files/temporary_file.h"

namespace quv::core {

namespace {

bool& flags_refused()
{
    static bool refused = false;
    return refused;
}

// renameat2 with its flags: 0, or the error number.
int rename_call(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags)
{
    if (flags != 0 && flags_refused())
        return EINVAL;
    if (auto error = injected_fault(from, FillStep::renamed))
        return *error;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

// Whether a hard link's error tells that the file system has none.
bool refuses_links(int error_number)
{
    return error_number == EPERM || refuses_flags(error_number);
}

// The identity of what stands at the path, not following a final link; none
// when nothing does or it cannot be told.
std::optional<FileIdentity> identity_at(const std::filesystem::path& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identity_of(status);
}

// A folder takes the place of an empty one made under the name first, which
// a plain rename replaces in one step and another program's folder never is.
int move_folder_into_reservation(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (make_at(to, [&] { return ::mkdir(to.c_str(), 0700); }) != 0)
        return errno;
    int error = rename_call(from, to, 0);
    // Filled meanwhile: the folder is another program's now.
    if (error == ENOTEMPTY || error == EEXIST)
        return EEXIST;
    // Only an empty folder goes, which holds nothing of anyone's.
    if (error != 0)
        ::rmdir(to.c_str());
    return error;
}

// No hard links either: the name is checked to be free right before the
// rename.
int move_file_onto_free_name(const std::filesystem::path& from, const std::filesystem::path& to)
{
    struct stat taken { };
    if (::lstat(to.c_str(), &taken) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return rename_call(from, to, 0);
}

// A file gets the new name by a hard link, which never replaces anything,
// then loses the old one unless that no longer names the file: another
// program's file renamed onto it meanwhile stays.
int move_file_by_link(const std::filesystem::path& from, const std::filesystem::path& to)
{
    int error = injected_fault(from, FillStep::renamed).value_or(0);
    if (error == 0 && ::link(from.c_str(), to.c_str()) != 0)
        error = errno;
    if (refuses_links(error))
        return move_file_onto_free_name(from, to);
    if (error != 0)
        return error;
    auto moved = identity_at(to);
    if (!moved || identity_at(from) != moved)
        return 0;
    if (::unlink(from.c_str()) == 0 || errno == ENOENT)
        return 0;
    // The file stays where it was, under its one name.
    error = errno;
    ::unlink(to.c_str());
    return error;
}

} // namespace

bool refuses_flags(int error_number)
{
    return error_number == EINVAL || error_number == ENOSYS || error_number == EOPNOTSUPP;
}

int rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    int error = rename_call(from, to, RENAME_NOREPLACE);
    if (!refuses_flags(error))
        return error;
    struct stat moved { };
    if (::lstat(from.c_str(), &moved) != 0)
        return errno;
    return S_ISDIR(moved.st_mode) ? move_folder_into_reservation(from, to) : move_file_by_link(from, to);
}

int exchange_names(const std::filesystem::path& first, const std::filesystem::path& second)
{
    return rename_call(first, second, RENAME_EXCHANGE);
}

int rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return rename_call(from, to, 0);
}

void set_rename_flags_refused(bool refused)
{
    flags_refused() = refused;
}

} // namespace quv::core
