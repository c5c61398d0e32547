#include "core/files/flagged_rename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/file_descriptor.h"
#include "core/files/temporary_file.h"

namespace quv::core {

namespace {

bool& flags_refused()
{
    static bool refused = false;
    return refused;
}

bool& names_numbered_apart()
{
    static bool numbered_apart = false;
    return numbered_apart;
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

// The test seam's second name of a file with a number of its own: a copy,
// made new under that name.
int copy_as_second_name(const std::filesystem::path& from, const std::filesystem::path& to)
{
    FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status { };
    if (source.get() < 0 || ::fstat(source.get(), &status) != 0)
        return errno;
    FileDescriptor copy(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777));
    if (copy.get() < 0)
        return errno;
    constexpr std::size_t chunk = 1 << 20;
    for (ssize_t copied = 1; copied != 0;) {
        copied = ::copy_file_range(source.get(), nullptr, copy.get(), nullptr, chunk, 0);
        if (copied < 0)
            return errno;
    }
    return 0;
}

// link(): 0, or the error number.
int link_call(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (names_numbered_apart())
        return copy_as_second_name(from, to);
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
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

// The reservation as the open folder is now; none, with errno set, when it
// cannot be told.
std::optional<Reservation> reservation_of(int fd)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    constexpr std::uint64_t nanoseconds = 1'000'000'000;
    return Reservation { identity_of(status), birth_time(fd),
        static_cast<std::uint64_t>(status.st_ctim.tv_sec) * nanoseconds
            + static_cast<std::uint64_t>(status.st_ctim.tv_nsec) };
}

// A folder takes the place of an empty one made under the name first, which
// a plain rename replaces in one step and another program's folder never is.
int move_folder_into_reservation(
    const std::filesystem::path& from, const std::filesystem::path& to, const ReservationMade* reserved)
{
    if (make_at(to, [&] { return ::mkdir(to.c_str(), 0700); }) != 0)
        return errno;
    int error = 0;
    if (reserved) {
        FileDescriptor made(::open(to.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
        auto reservation = made.get() < 0 ? std::nullopt : reservation_of(made.get());
        if (!reservation)
            error = errno;
        else if (!(*reserved)(*reservation))
            error = ECANCELED;
    }
    if (error == 0)
        error = rename_call(from, to, 0);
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
// then loses the old one while that still names `moved`, the file to move.
// The link was made from whatever the old name named in that instant; what
// now stands at the new name tells nothing where the file system numbers
// each name apart, so only the old name is compared, with itself.
int move_file_by_link(const std::filesystem::path& from, const std::filesystem::path& to, HeldFile& held)
{
    auto& moved = held.identity;
    int error = injected_fault(from, FillStep::renamed).value_or(0);
    if (error == 0)
        error = link_call(from, to);
    if (refuses_links(error))
        return move_file_onto_free_name(from, to);
    if (error != 0)
        return error;
    auto removal_fault = injected_fault(from, FillStep::linked);
    auto at_old_name = identity_at(from);
    auto at_new_name = identity_at(to);
    if (at_old_name != moved) {
        // Another program's file took the old name. Where the link came
        // first, the file moved is at the new name alone; where it came
        // after, the new name is a second name of that program's file,
        // which goes again where that can be proved.
        if (at_old_name && at_new_name == at_old_name) {
            ::unlink(to.c_str());
            return ENOENT;
        }
        return 0;
    }
    error = removal_fault.value_or(0);
    if (error == 0 && ::unlink(from.c_str()) != 0 && errno != ENOENT)
        error = errno;
    if (at_new_name)
        moved = *at_new_name;
    // The file is where the caller wanted it, and still where it was. Which
    // name goes is the caller's to tell: the new name is the wrong one to
    // lose where it is the file's own (a file put back in place).
    held.both_names = error != 0;
    return error;
}

// The door, told of the reservation or holding the file where the caller
// gives that.
int move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to,
    const ReservationMade* reserved, HeldFile* held)
{
    int error = rename_call(from, to, RENAME_NOREPLACE);
    if (!refuses_flags(error))
        return error;
    struct stat status { };
    if (::lstat(from.c_str(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return move_folder_into_reservation(from, to, reserved);
    if (held)
        return move_file_by_link(from, to, *held);
    HeldFile moved { identity_of(status) };
    return move_file_by_link(from, to, moved);
}

} // namespace

bool refuses_flags(int error_number)
{
    return error_number == EINVAL || error_number == ENOSYS || error_number == EOPNOTSUPP;
}

int rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return move_unless_taken(from, to, nullptr, nullptr);
}

int rename_unless_taken(
    const std::filesystem::path& from, const std::filesystem::path& to, const ReservationMade& reserved)
{
    return move_unless_taken(from, to, &reserved, nullptr);
}

int rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to, HeldFile& moved)
{
    return move_unless_taken(from, to, nullptr, &moved);
}

bool remove_reservation(const std::filesystem::path& path, const Reservation& made)
{
    FileDescriptor folder(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || reservation_of(folder.get()) != made)
        return false;
    return ::rmdir(path.c_str()) == 0;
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

void set_names_numbered_apart(bool numbered_apart)
{
    names_numbered_apart() = numbered_apart;
}

} // namespace quv::core
