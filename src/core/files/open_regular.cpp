#include "core/files/open_regular.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/os_error.h"

namespace quv::core {

Result<std::optional<FileDescriptor>> open_regular(const std::filesystem::path& path, FinalLink final_link)
{
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (final_link == FinalLink::refuse)
        flags |= O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::optional<FileDescriptor>();
        return fail(os_error_text(errno));
    }
    FileDescriptor file(fd);
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return fail(os_error_text(errno));
    if (S_ISDIR(status.st_mode))
        return fail(os_error_text(EISDIR));
    if (!S_ISREG(status.st_mode))
        return fail(fmt::format("\"{}\" is not a regular file", path.string()));
    return std::optional<FileDescriptor>(std::move(file));
}

Result<std::string> read_whole(const FileDescriptor& file, const std::filesystem::path& path, std::size_t cap)
{
    auto too_large
        = [&path, cap] { return fail(fmt::format("\"{}\" is larger than {} bytes", path.string(), cap)); };
    std::string bytes;
    struct stat status { };
    if (::fstat(file.get(), &status) == 0 && status.st_size > 0) {
        if (static_cast<std::uintmax_t>(status.st_size) > cap)
            return too_large();
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::array<char, 65536> block {};
    while (true) {
        auto count = ::read(file.get(), block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(os_error_text(errno));
        if (count == 0)
            return bytes;
        if (bytes.size() + static_cast<std::size_t>(count) > cap)
            return too_large();
        bytes.append(block.data(), static_cast<std::size_t>(count));
    }
}

} // namespace quv::core
