/*
 * Opens a path only when a regular file stands there, and reads an open file whole under a size
 * cap. open_regular checks the type on the descriptor after opening, so the file checked is the
 * file later read. read_whole and read_whole_bytes share read_all, which asks its target for room,
 * reads into it and then reports how much arrived; TextBytes gives a string that interface.
 */
#include "core/files/open_regular.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/os_error.h"

namespace quv::core {

Result<std::optional<FileDescriptor>> open_regular(const std::filesystem::path& path, FinalLink final_link)
{
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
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

namespace {

// A text being read into, in the terms of FileBytes.
class TextBytes {
public:
    char* room_for(std::size_t count)
    {
        // Growing only on a shortfall keeps the full room asked for at the start. The string may
        // thus be longer than what was read until take() cuts it to the filled length.
        if (m_text.size() - m_filled < count)
            m_text.resize(m_filled + count);
        return m_text.data() + m_filled;
    }
    void grow(std::size_t count) { m_filled += count; }
    std::string take()
    {
        m_text.resize(m_filled);
        return std::move(m_text);
    }

private:
    std::string m_text;
    std::size_t m_filled { 0 };
};

// The bytes go straight into `bytes`, sized by the file's status, so that a
// large file is copied once; a file that grows meanwhile is read on in
// blocks.
template<typename Bytes>
Status read_all(const FileDescriptor& file, const std::filesystem::path& path, std::size_t cap, Bytes& bytes)
{
    auto too_large
        = [&path, cap] { return fail(fmt::format("\"{}\" is larger than {} bytes", path.string(), cap)); };
    constexpr std::size_t block = 65536;
    // Stays 0 when the status fails or reports no size, as many files under /proc do; everything
    // then arrives through the side block.
    std::size_t expected = 0;
    struct stat status { };
    if (::fstat(file.get(), &status) == 0 && status.st_size > 0) {
        // Refused before any room is made for it.
        if (static_cast<std::uintmax_t>(status.st_size) > cap)
            return too_large();
        expected = static_cast<std::size_t>(status.st_size);
        (void)bytes.room_for(expected);
    }
    std::size_t filled = 0;
    std::array<char, block> more {};
    while (true) {
        // Past the expected size, a block on the side finds the end without
        // growing the bytes.
        std::size_t left = filled < expected ? expected - filled : 0;
        // For a file of 100 bytes the first read asks for 100 straight into the target; the next
        // goes to the side block, gets 0 and ends the loop. A short read of 60 leaves 40 for
        // another direct read.
        char* into = left > 0 ? bytes.room_for(left) : more.data();
        auto count = ::read(file.get(), into, left > 0 ? left : more.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(os_error_text(errno));
        if (count == 0)
            return {};
        auto read = static_cast<std::size_t>(count);
        // The status was only a first check: a file that grew or reported no size is stopped here.
        if (filled + read > cap)
            return too_large();
        if (left == 0)
            std::memcpy(bytes.room_for(read), more.data(), read);
        bytes.grow(read);
        filled += read;
    }
}

} // namespace

Result<std::string> read_whole(const FileDescriptor& file, const std::filesystem::path& path, std::size_t cap)
{
    TextBytes bytes;
    QUV_TRY(read_all(file, path, cap, bytes));
    return bytes.take();
}

Result<FileBytes> read_whole_bytes(
    const FileDescriptor& file, const std::filesystem::path& path, std::size_t cap)
{
    FileBytes bytes;
    QUV_TRY(read_all(file, path, cap, bytes));
    return bytes;
}

} // namespace quv::core
