#include "core/files/pinned_file.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/open_regular.h"
#include "core/files/os_error.h"

namespace quv::core {

namespace {

bool reads_exactly(int fd, std::string_view bytes)
{
    std::array<char, 65536> block {};
    std::size_t offset = 0;
    while (true) {
        auto count = ::read(fd, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return offset == bytes.size();
        auto size = static_cast<std::size_t>(count);
        if (size > bytes.size() - offset
            || bytes.substr(offset, size) != std::string_view(block.data(), size))
            return false;
        offset += size;
    }
}

} // namespace

FileIdentity identity_of(const struct stat& status)
{
    return { status.st_dev, status.st_ino };
}

Result<std::optional<PinnedFile>> pin_file(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::optional<PinnedFile>();
        return fail(os_error_text(errno));
    }
    FileDescriptor descriptor(fd);
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return fail(os_error_text(errno));
    return std::optional<PinnedFile>(PinnedFile { std::move(descriptor), status });
}

std::optional<std::uint64_t> birth_time(int fd)
{
    struct statx status { };
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &status) != 0 || !(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    constexpr std::uint64_t nanoseconds = 1'000'000'000;
    return static_cast<std::uint64_t>(status.stx_btime.tv_sec) * nanoseconds + status.stx_btime.tv_nsec;
}

std::optional<FileDescriptor> open_as(const std::filesystem::path& path, const FileIdentity& identity)
{
    // Never blocks on a FIFO or a device that took the file's place.
    auto file = open_regular(path, FinalLink::refuse);
    if (!file || !*file)
        return std::nullopt;
    struct stat status { };
    if (::fstat((*file)->get(), &status) != 0 || identity_of(status) != identity)
        return std::nullopt;
    return std::move(**file);
}

bool holds_exactly(const std::filesystem::path& path, const FileIdentity& identity, std::string_view bytes)
{
    auto file = open_as(path, identity);
    if (!file)
        return false;
    struct stat status { };
    if (::fstat(file->get(), &status) != 0 || static_cast<std::uintmax_t>(status.st_size) != bytes.size())
        return false;
    return reads_exactly(file->get(), bytes);
}

} // namespace quv::core
