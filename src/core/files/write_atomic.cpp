#include "core/files/write_atomic.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/os_error.h"
#include "core/files/path_rules.h"

namespace quv::core {

namespace {

constexpr int max_temporary_names = 65536;
constexpr size_t temporary_suffix_length = 6;
constexpr std::string_view temporary_prefix = ".tmp";
constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool is_temporary_name(std::string_view name)
{
    return name.size() == temporary_prefix.size() + temporary_suffix_length && name.starts_with(temporary_prefix)
        && name.find_first_not_of(alphabet, temporary_prefix.size()) == std::string_view::npos;
}

std::string random_suffix()
{
    thread_local std::mt19937_64 generator { std::random_device {}() };
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string suffix;
    for (size_t i = 0; i < temporary_suffix_length; ++i)
        suffix.push_back(alphabet[pick(generator)]);
    return suffix;
}

std::string at_path(const std::string& error, const std::filesystem::path& path)
{
    return fmt::format("{} at path \"{}\"", error, path.string());
}

// An open temporary file that removes itself unless it was persisted.
class TemporaryFile {
public:
    TemporaryFile(int fd, std::filesystem::path path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_persisted)
            ::unlink(m_path.c_str());
    }

    int fd() const { return m_fd; }
    const std::filesystem::path& path() const { return m_path; }
    void set_persisted() { m_persisted = true; }

private:
    int m_fd;
    std::filesystem::path m_path;
    bool m_persisted { false };
};

Result<std::unique_ptr<TemporaryFile>> create_temporary(const std::filesystem::path& folder)
{
    for (int attempt = 0; attempt < max_temporary_names; ++attempt) {
        auto path = folder / (std::string(temporary_prefix) + random_suffix());
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return std::make_unique<TemporaryFile>(fd, std::move(path));
        if (errno != EEXIST)
            return fail(at_path(os_error_text(errno), path));
    }
    return fail(at_path("too many temporary files exist", folder));
}

Status write_all(const TemporaryFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto count = ::write(file.fd(), bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(at_path(os_error_text(errno), file.path()));
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return {};
}

Status flush(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return fail(os_error_text(errno));
    }
    return {};
}

// Makes the rename itself durable. The new content is already in place and
// complete, so a failure here cannot be undone and is not reported.
void flush_folder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)flush(fd);
    ::close(fd);
}

} // namespace

Status write_atomic(
    const std::filesystem::path& target, std::string_view bytes, const std::function<Status()>& before_rename)
{
    if (target.empty() || !target.has_relative_path())
        return fail("Geçersiz hedef.");
    if (auto status = refuse_symlinks(target); !status)
        return status;
    auto folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail(os_error_text(error));

    auto file = QUV_TRY(create_temporary(folder));
    if (auto status = write_all(*file, bytes); !status)
        return status;
    if (auto status = flush(file->fd()); !status)
        return status;
    if (before_rename)
        QUV_TRY(before_rename());
    if (::rename(file->path().c_str(), target.c_str()) != 0)
        return fail("failed to persist temporary file: " + os_error_text(errno));
    file->set_persisted();
    flush_folder(folder);
    return {};
}

void remove_leftover_temporaries(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        const auto& entry = *listing;
        std::error_code status_error;
        if (entry.is_regular_file(status_error) && !entry.is_symlink(status_error)
            && is_temporary_name(entry.path().filename().native()))
            fs::remove(entry.path(), status_error);
    }
}

} // namespace quv::core
