#include "source/cache/cache_file.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/files/write_atomic.h"
#include "source/cache/prune_cache.h"
#include "util/crypto/digest.h"

namespace quv::source {

namespace {

// Closes the descriptor on every way out.
class OpenFile {
public:
    explicit OpenFile(int fd)
        : m_fd(fd)
    {
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The whole file when it is a regular file of at most `cap` bytes. Opened
// without blocking, so a FIFO planted in the folder cannot hang the reader.
std::optional<std::string> read_capped(const std::filesystem::path& path, std::uintmax_t cap)
{
    OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0)
        return std::nullopt;
    struct stat info { };
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || std::uintmax_t(info.st_size) > cap)
        return std::nullopt;
    std::string bytes;
    std::array<char, 65536> block {};
    while (true) {
        auto count = ::read(file.fd(), block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        bytes.append(block.data(), std::size_t(count));
        // The file grew since it was measured.
        if (bytes.size() > cap)
            return std::nullopt;
    }
    return bytes;
}

} // namespace

std::filesystem::path cache_file(const std::filesystem::path& folder, std::string_view address)
{
    return folder / (util::crypto::sha256_hex(address) + ".json");
}

std::optional<Envelope> read_copy(const std::filesystem::path& file)
{
    auto bytes = read_capped(file, largest_cache_file);
    if (!bytes)
        return std::nullopt;
    auto envelope = read_envelope(*bytes);
    if (!envelope)
        return std::nullopt;
    return std::move(envelope).value();
}

void store_copy(
    const std::filesystem::path& folder, const std::filesystem::path& file, const Envelope& envelope)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return;
    prune_cache(folder);
    auto written = core::write_atomic(file, util::json::write_text(envelope));
    static_cast<void>(written);
}

} // namespace quv::source
