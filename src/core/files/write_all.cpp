#include "core/files/write_all.h"

#include <cerrno>
#include <unistd.h>

#include "core/files/os_error.h"

namespace quv::core {

Status write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(os_error_text(errno));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace quv::core
