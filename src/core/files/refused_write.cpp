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

// Whether the file or folder at `path` (a final link not followed) carries
// the immutable mark. A path that cannot be examined, or a file system that
// keeps no such marks, tells nothing, so it counts as not marked.
bool marked_immutable(const std::filesystem::path& path)
{
    struct stat status { };
    if (path.empty() || ::lstat(path.c_str(), &status) != 0
        || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
        return false;
    FileDescriptor opened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    return opened.get() >= 0 && ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) == 0
        && (flags & FS_IMMUTABLE_FL) != 0;
}

bool refused_for_want_of_right(int error_number)
{
    return error_number == EACCES || error_number == EPERM;
}

// The mark, on the entry first: that is what the person clears.
std::optional<std::filesystem::path> marked_place(
    const std::filesystem::path& folder, const std::filesystem::path& entry)
{
    for (const auto& place : { entry, folder }) {
        if (marked_immutable(place))
            return place;
    }
    return std::nullopt;
}

bool may_write_in(const std::filesystem::path& folder)
{
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::filesystem::path folder_of(const std::filesystem::path& path)
{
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
    if (auto marked = marked_place(folder, entry))
        return Refusal { Refused::immutable, *marked };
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
        if (!may_write_in(source) && may_write_in(destination))
            return Refusal { Refused::permission, source };
    }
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
    case Refused::read_only_disk:
        break;
    }
    return fmt::format("{} klasörünün bulunduğu diske yazılamıyor (salt okunur bağlı). Diski yazılabilir "
                       "olarak bağla, sonra tekrar dene.",
        place);
}

} // namespace quv::core
