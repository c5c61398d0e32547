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
    // The bytes go straight into the result, sized by the file's status, so
    // that a large file is copied once; a file that grows meanwhile is read
    // on in blocks.
    constexpr std::size_t block = 65536;
    std::string bytes;
    struct stat status { };
    if (::fstat(file.get(), &status) == 0 && status.st_size > 0) {
        if (static_cast<std::uintmax_t>(status.st_size) > cap)
            return too_large();
        bytes.resize(static_cast<std::size_t>(status.st_size));
    }
    std::size_t filled = 0;
    std::array<char, block> more {};
    while (true) {
        // Past the expected size, a block on the side finds the end without
        // growing the result.
        bool in_place = filled < bytes.size();
        char* into = in_place ? bytes.data() + filled : more.data();
        auto count = ::read(file.get(), into, in_place ? bytes.size() - filled : more.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(os_error_text(errno));
        if (count == 0) {
            bytes.resize(filled);
            return bytes;
        }
        auto read = static_cast<std::size_t>(count);
        if (filled + read > cap)
            return too_large();
        if (!in_place)
            bytes.append(more.data(), read);
        filled += read;
    }
}

} // namespace quv::core
