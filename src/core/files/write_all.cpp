/*
 * Turns the pieces into batches for `writev`, without joining them in memory, and keeps a position
 * that moves only by what the system says it wrote, so that partial writes and interruptions
 * resume at the right byte.
 */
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
    return write_all(fd, std::span(&bytes, 1));
}

Status write_all(int fd, std::span<const std::string_view> pieces)
{
    // The next byte to write: `offset` into `pieces[piece]`.
    std::size_t piece = 0;
    std::size_t offset = 0;
    std::vector<iovec> batch;
    while (true) {
        batch.clear();
        std::size_t room = largest_write;
        for (auto at = piece, from = offset; at < pieces.size() && room > 0 && batch.size() < IOV_MAX;
             ++at, from = 0) {
            auto rest = pieces[at].substr(from);
            if (rest.empty())
                continue;
            auto taken = std::min(rest.size(), room);
            batch.push_back({ const_cast<char*>(rest.data()), taken });
            room -= taken;
        }
        // Nothing but empty pieces is left, or there were none at all: empty input succeeds
        // without a system call.
        if (batch.empty())
            return {};
        auto written = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(os_error_text(errno));
        // A partial write ends inside some piece: the rest of it goes next.
        auto done = static_cast<std::size_t>(written);
        // With pieces of 3 and 5 bytes and 4 bytes written, the first piece is passed whole and
        // the next batch starts at offset 1 of the second. The `>=` also steps over empty pieces.
        while (piece < pieces.size() && done >= pieces[piece].size() - offset) {
            done -= pieces[piece].size() - offset;
            ++piece;
            offset = 0;
        }
        offset += done;
    }
}

} // namespace quv::core
