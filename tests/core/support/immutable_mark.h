#pragma once

// The immutable mark (`chattr +i`) on a file or folder while a test needs
// it: nobody, the superuser included, may then change, move or remove the
// file, or change the folder's entries. Only the superuser sets the mark,
// and only where the file system keeps it (ext4, xfs, btrfs; not NFS or most
// FUSE file systems), so a test that needs it skips with the reason
// otherwise.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace quv::testing {

// Sets or clears the mark: empty, or why it could not be set.
inline std::string set_immutable(const std::filesystem::path& path, bool marked)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fmt::format("{} cannot be opened: {}", path.string(), std::strerror(errno));
    int flags = 0;
    int error = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = errno;
    } else {
        flags = marked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            error = errno;
    }
    ::close(fd);
    if (error == 0)
        return {};
    if (error == EPERM)
        return "only the superuser sets the immutable mark";
    return fmt::format(
        "the file system of {} keeps no immutable mark ({})", path.string(), strerrorname_np(error));
}

// The mark on `path` from construction until `clear` or the end of the
// scope, so that the test's temporary folder can go.
class ImmutableMark {
public:
    explicit ImmutableMark(std::filesystem::path path)
        : m_path(std::move(path))
        , m_refusal(set_immutable(m_path, true))
        , m_marked(m_refusal.empty())
    {
    }
    ImmutableMark(const ImmutableMark&) = delete;
    ImmutableMark& operator=(const ImmutableMark&) = delete;
    ~ImmutableMark() { clear(); }

    // Why the mark could not be set; empty when it was.
    const std::string& refusal() const { return m_refusal; }

    void clear()
    {
        if (!m_marked)
            return;
        m_marked = false;
        auto refused = set_immutable(m_path, false);
        EXPECT_TRUE(refused.empty()) << refused;
    }

private:
    std::filesystem::path m_path;
    std::string m_refusal;
    bool m_marked;
};

} // namespace quv::testing
