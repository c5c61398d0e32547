#include "app_update/updater/update_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/os_error.h"

namespace quv::app_update {

namespace {

// Each time round, the holder that removed the file has let it go, so a few
// rounds are plenty; more means the name is being swapped on purpose.
constexpr int attempts = 8;

// Whether `path` still names the file open as `fd`.
bool still_named(int fd, const std::filesystem::path& path)
{
    struct stat held { };
    struct stat named { };
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

} // namespace

UpdateLock::UpdateLock(std::filesystem::path path, core::FileDescriptor fd)
    : m_path(std::move(path))
    , m_fd(std::move(fd))
{
}

UpdateLock::~UpdateLock()
{
    if (m_fd.get() >= 0)
        ::unlink(m_path.c_str());
}

Result<UpdateLock> UpdateLock::take(const std::filesystem::path& folder)
{
    auto path = folder / update_lock_name;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        core::FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0)
            return fail(fmt::format("{}: {}", path.string(), core::os_error_text(errno)));
        int locked = 0;
        do
            locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0)
            return fail(errno == EWOULDBLOCK ? std::string(update_busy_text) : core::os_error_text(errno));
        if (still_named(fd.get(), path))
            return UpdateLock(std::move(path), std::move(fd));
    }
    return fail(std::string(update_busy_text));
}

} // namespace quv::app_update
