#include "core/files/write_all.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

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

Status write_all(int fd, std::span<const std::string_view> pieces)
{
    std::vector<iovec> left;
    for (auto piece : pieces) {
        if (!piece.empty())
            left.push_back({ const_cast<char*>(piece.data()), piece.size() });
    }
    auto next = left.begin();
    while (next != left.end()) {
        auto count = std::min<std::ptrdiff_t>(left.end() - next, IOV_MAX);
        auto written = ::writev(fd, &*next, static_cast<int>(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(os_error_text(errno));
        // A partial write ends inside some piece: the rest of it goes next.
        auto done = static_cast<std::size_t>(written);
        while (next != left.end() && done >= next->iov_len)
            done -= (next++)->iov_len;
        if (next != left.end()) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return {};
}

} // namespace quv::core
