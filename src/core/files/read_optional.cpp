#include "core/files/read_optional.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/files/os_error.h"

namespace quv::core {

Result<std::optional<std::string>> read_optional(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::optional<std::string>();
        return fail(os_error_text(errno));
    }
    std::string bytes;
    std::array<char, 65536> block {};
    while (true) {
        auto count = ::read(fd, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            auto error = errno;
            ::close(fd);
            return fail(os_error_text(error));
        }
        if (count == 0)
            break;
        bytes.append(block.data(), static_cast<size_t>(count));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(bytes));
}

} // namespace quv::core
