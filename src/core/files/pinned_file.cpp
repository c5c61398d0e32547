#include "core/files/pinned_file.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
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

bool holds_exactly(const std::filesystem::path& path, const FileIdentity& identity, std::string_view bytes)
{
    // Never blocks on a FIFO or a device that took the file's place.
    auto file = open_regular(path, FinalLink::refuse);
    if (!file || !*file)
        return false;
    struct stat status { };
    if (::fstat((*file)->get(), &status) != 0 || identity_of(status) != identity
        || static_cast<std::uintmax_t>(status.st_size) != bytes.size())
        return false;
    return reads_exactly((*file)->get(), bytes);
}

} // namespace quv::core
