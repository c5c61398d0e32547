/*
 * Works out, after a file change has failed, what stood in its way, and words that for the person
 * in Turkish. A plain change goes to `refusal_in`; a move goes through `refusal_of_move`, which
 * settles what lies with the source folder and hands the rest to `refusal_in` for the destination.
 * The error number only narrows the causes: marks and permission are read afresh, so the answer
 * describes the disk as it stands after the failure. The switch behind `set_marks_unreadable` is
 * the one state shared between calls.
 */
#include "core/files/refused_write.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/file_descriptor.h"

namespace quv::core {

namespace {

bool& marks_unreadable()
{
    static bool unreadable = false;
    return unreadable;
}

enum class Mark { none, marked, unknown };

// The immutable mark of the file or folder at `path` (a final link not
// followed): none where nothing stands there that carries one, unknown where
// it cannot be read (a file system that keeps no such marks or does not
// tell them, as FUSE file systems and NFS answer; a file the process cannot
// open or look at).
Mark immutable_mark(const std::filesystem::path& path)
{
    struct stat status { };
    // `refusal_in` has an empty `entry` by default; it counts as unmarked, so that the folder
    // alone decides.
    if (path.empty())
        return Mark::none;
    // A missing path is a sure answer. Other errors, such as EACCES on a folder above, leave the
    // mark undecided.
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Mark::none : Mark::unknown;
    // Tested before the open below, so that pipes, devices and links are not opened just to look
    // for a mark.
    if (!(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
        return Mark::none;
    if (marks_unreadable())
        return Mark::unknown;
    // The path may have changed since the lstat: O_NOFOLLOW refuses a link put there, and
    // O_NONBLOCK keeps a pipe from holding up the call.
    FileDescriptor opened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    if (opened.get() < 0 || ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return Mark::unknown;
    return (flags & FS_IMMUTABLE_FL) != 0 ? Mark::marked : Mark::none;
}

bool refused_for_want_of_right(int error_number)
{
    return error_number == EACCES || error_number == EPERM;
}

// The mark, on the entry first: that is what the person clears.
std::optional<std::filesystem::path> marked_place(
    const std::filesystem::path& folder, const std::filesystem::path& entry)
{
    // An unknown mark is passed over here like a missing one; `refusal_in` is where unknown
    // counts.
    for (const auto& place : { entry, folder }) {
        if (immutable_mark(place) == Mark::marked)
            return place;
    }
    return std::nullopt;
}

bool may_write_in(const std::filesystem::path& folder)
{
    // Making or removing an entry takes both write and search permission. AT_EACCESS asks for the
    // effective user, the one the failed change was judged by. On failure errno is left for
    // `barred_by_permission`.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Whether the folder's permission bars the process from writing in it,
// which the system tells apart from an immutable mark (EPERM) even where the
// mark cannot be read.
bool barred_by_permission(const std::filesystem::path& folder)
{
    // The order matters: errno means something only after `may_write_in` has answered false.
    return !may_write_in(folder) && errno == EACCES;
}

std::filesystem::path folder_of(const std::filesystem::path& path)
{
    // A bare name such as "a.txt" has no parent path, and an empty path could not be examined as a
    // folder.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

} // namespace

std::optional<Refusal> refusal_in(
    const std::filesystem::path& folder, int error_number, const std::filesystem::path& entry)
{
    if (error_number == EROFS)
        return Refusal { Refused::read_only_disk, folder };
    if (!refused_for_want_of_right(error_number))
        return std::nullopt;
    auto on_entry = immutable_mark(entry);
    if (on_entry == Mark::marked)
        return Refusal { Refused::immutable, entry };
    auto on_folder = immutable_mark(folder);
    if (on_folder == Mark::marked)
        return Refusal { Refused::immutable, folder };
    // For example, an entry with an unreadable mark in a folder that faccessat finds writable
    // gives the undecided cause with `file` set to the entry. Had faccessat answered EACCES, the
    // permission alone would be named.
    if ((on_entry == Mark::unknown || on_folder == Mark::unknown) && !barred_by_permission(folder))
        return Refusal { Refused::permission_or_immutable, folder,
            on_entry == Mark::unknown ? entry : std::filesystem::path() };
    return Refusal { Refused::permission, folder };
}

std::optional<Refusal> refusal_of_move(
    int error_number, const std::filesystem::path& from, const std::filesystem::path& to)
{
    auto source = folder_of(from);
    auto destination = folder_of(to);
    if (refused_for_want_of_right(error_number)) {
        if (auto marked = marked_place(source, from))
            return Refusal { Refused::immutable, *marked };
        // The source is blamed only when the destination is writable; with both barred, the
        // destination is named below.
        if (!may_write_in(source) && may_write_in(destination))
            return Refusal { Refused::permission, source };
    }
    // No entry is passed, so on the destination side only the folder's own mark is looked at.
    return refusal_in(destination, error_number);
}

std::string refusal_text(const Refusal& refusal)
{
    auto place = refusal.place.string();
    switch (refusal.why) {
    case Refused::permission:
        return fmt::format(
            "QUV skills {} klasörüne yazamıyor: klasöre yazma izni yok. Klasörü QUV skills'i çalıştıran "
            "kullanıcı için yazılabilir yap, sonra tekrar dene.",
            place);
    case Refused::immutable:
        return fmt::format(
            "{} değiştirilemez olarak işaretli (immutable), QUV skills ona dokunamıyor. İşareti "
            "kaldır (sudo chattr -i), sonra tekrar dene.",
            place);
    case Refused::permission_or_immutable:
        // `file` is set only when the entry's own mark was unknown. Its last component is enough,
        // as `place` already names the folder.
        if (!refusal.file.empty())
            return fmt::format("QUV skills, {} klasöründeki {} dosyasını değiştiremiyor ve dosya sistemi "
                               "nedenini söylemiyor: ya klasöre yazma izni yok ya da dosya veya klasör "
                               "değiştirilemez olarak işaretli (immutable). Klasörü QUV skills'i çalıştıran "
                               "kullanıcı için yazılabilir yap ya da dosyanın ve klasörün işaretini kaldır "
                               "(sudo chattr -i), sonra tekrar dene.",
                place, refusal.file.filename().string());
        return fmt::format("QUV skills {} klasörüne yazamıyor ve dosya sistemi nedenini söylemiyor: ya "
                           "klasöre yazma izni yok ya da klasör değiştirilemez olarak işaretli (immutable). "
                           "Klasörü QUV skills'i çalıştıran kullanıcı için yazılabilir yap ya da işaretini "
                           "kaldır (sudo chattr -i), sonra tekrar dene.",
            place);
    case Refused::read_only_disk:
        break;
    }
    return fmt::format("{} klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir "
                       "olarak bağla, sonra tekrar dene.",
        place);
}

void set_marks_unreadable(bool unreadable)
{
    marks_unreadable() = unreadable;
}

} // namespace quv::core
