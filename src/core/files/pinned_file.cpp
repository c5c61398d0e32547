/*
 * Identifies files by device and inode, and compares a file's content with expected bytes.
 * pin_file yields a descriptor and the status its identity comes from; open_as later reopens a
 * path for reading and returns it only if the identity still matches. holds_exactly chains
 * open_as, a size check and reads_as. birth_time obeys a process-wide switch that
 * set_birth_times_kept changes.
 */
#include "core/files/pinned_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/open_regular.h"
#include "core/files/os_error.h"

namespace quv::core {

FileIdentity identity_of(const struct stat& status)
{
    return { status.st_dev, status.st_ino };
}

Result<std::optional<PinnedFile>> pin_file(const std::filesystem::path& path)
{
    // O_PATH needs no read permission on the file and does not wait on a FIFO. Together with
    // O_NOFOLLOW it pins a final link itself, where an ordinary open would fail.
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

namespace {

bool& birth_times_kept()
{
    static bool kept = true;
    return kept;
}

} // namespace

std::optional<std::uint64_t> birth_time(int fd)
{
    if (!birth_times_kept())
        return std::nullopt;
    struct statx status { };
    // The empty path with AT_EMPTY_PATH asks about `fd` itself. A successful call may still leave
    // the birth time out, so the returned mask has to be checked too.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &status) != 0 || !(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    constexpr std::uint64_t nanoseconds = 1'000'000'000;
    return static_cast<std::uint64_t>(status.stx_btime.tv_sec) * nanoseconds + status.stx_btime.tv_nsec;
}

void set_birth_times_kept(bool kept)
{
    birth_times_kept() = kept;
}

std::optional<FileDescriptor> open_as(const std::filesystem::path& path, const FileIdentity& identity)
{
    // Never blocks on a FIFO or a device that took the file's place.
    auto file = open_regular(path, FinalLink::refuse);
    if (!file || !*file)
        return std::nullopt;
    // Compared on the open descriptor, so the file identified is the one returned, whatever
    // happens to the path.
    struct stat status { };
    if (::fstat((*file)->get(), &status) != 0 || identity_of(status) != identity)
        return std::nullopt;
    return std::move(**file);
}

bool reads_as(int fd, std::span<const std::string_view> pieces, Extent extent)
{
    std::array<char, 65536> block {};
    // The piece the next byte read must match, and the bytes of it matched.
    std::size_t piece = 0;
    std::size_t matched = 0;
    // Steps past finished and empty pieces, so that `piece` either has bytes left to match or is
    // past the last one. Run before the end-of-file test, it lets an empty file match pieces that
    // are all empty.
    auto skip_matched = [&] {
        while (piece < pieces.size() && matched == pieces[piece].size()) {
            ++piece;
            matched = 0;
        }
    };
    while (true) {
        auto count = ::read(fd, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        skip_matched();
        if (count == 0)
            return extent == Extent::beginning || piece == pieces.size();
        std::string_view read(block.data(), static_cast<std::size_t>(count));
        while (!read.empty()) {
            // Bytes beyond the last piece fail the match for either extent.
            if (piece == pieces.size())
                return false;
            auto rest = pieces[piece].substr(matched);
            auto taken = std::min(rest.size(), read.size());
            // With pieces "ab" and "cd" and a read of "abc", the first pass takes "ab" and the
            // second takes "c", leaving `matched` at 1. A file ending there matches as a beginning
            // but not as a whole.
            if (rest.substr(0, taken) != read.substr(0, taken))
                return false;
            read.remove_prefix(taken);
            matched += taken;
            skip_matched();
        }
    }
}

bool holds_exactly(const std::filesystem::path& path, const FileIdentity& identity, std::string_view bytes)
{
    auto file = open_as(path, identity);
    if (!file)
        return false;
    struct stat status { };
    // A different size settles the answer without reading the content.
    if (::fstat(file->get(), &status) != 0 || static_cast<std::uintmax_t>(status.st_size) != bytes.size())
        return false;
    return reads_as(file->get(), std::span(&bytes, 1), Extent::whole);
}

} // namespace quv::core
