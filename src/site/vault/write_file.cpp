#include "site/vault/write_file.h"

#include "core/files/folder_owner.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quv::site::vault {

namespace {

constexpr mode_t owner_only = 0600;

std::string system_text(int error)
{
    return std::generic_category().message(error);
}

// Closes the descriptor on every path out of `write_file`.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const { return m_fd; }

    Status close()
    {
        int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return fail(system_text(errno));
        return {};
    }

private:
    int m_fd;
};

Status write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(system_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Makes the rename itself durable; a failure here loses nothing that the
// rename has not already made visible, so it is not reported.
void sync_folder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

Status write_file(const std::filesystem::path& target, std::string_view bytes)
{
    if (!target.has_parent_path())
        return fail("no parent directory");
    auto folder = target.parent_path();
    QUV_TRY(core::make_folders(folder));

    auto temporary = target;
    temporary.replace_extension("tmp");
    // O_NOFOLLOW keeps a planted link from redirecting the write.
    Descriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, owner_only));
    if (file.get() < 0)
        return fail(system_text(errno));
    // Under sudo the sealed file stays readable by the user whose folder holds it.
    core::take_folder_owner(file.get(), folder);
    // A leftover temporary file keeps its own mode otherwise; sealed data
    // stays readable by its owner only.
    if (::fchmod(file.get(), owner_only) != 0)
        return fail(system_text(errno));
    QUV_TRY(write_all(file.get(), bytes));
    if (::fsync(file.get()) != 0)
        return fail(system_text(errno));
    QUV_TRY(file.close());
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(system_text(errno));
    sync_folder(folder);
    return {};
}

} // namespace quv::site::vault
