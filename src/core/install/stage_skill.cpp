#include "core/install/stage_skill.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/archive/tree_hash.h"
#include "core/created/registry.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/path_text.h"
#include "core/files/remove_on_exit.h"
#include "core/files/working_folders.h"
#include "core/transactions/changes.h"
#include "core/transactions/staging.h"
#include "util/crypto/random.h"

namespace quv::core {

namespace {

Result<std::filesystem::path> make_staging_folder(const std::filesystem::path& skills)
{
    for (;;) {
        auto staging = skills
            / (std::string(stage_prefix) + QUV_TRY(util::crypto::random_alphanumeric(stage_suffix_length)));
        if (::mkdir(staging.c_str(), 0777) == 0)
            return staging;
        if (errno != EEXIST)
            return fail(os_error_text(errno));
    }
}

// A new file with the process's default permissions; an executable one also
// gets the owner-execute bit, never setuid or setgid.
Status write_new_file(const std::filesystem::path& path, const ExtractedFile& file)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(os_error_text(errno));
    auto fail_closing = [fd](int error) {
        ::close(fd);
        return fail(os_error_text(error));
    };
    std::string_view rest = file.bytes;
    while (!rest.empty()) {
        auto written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail_closing(errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (file.executable) {
        struct stat info { };
        if (::fstat(fd, &info) != 0 || ::fchmod(fd, (info.st_mode & 0777) | S_IXUSR) != 0)
            return fail_closing(errno);
    }
    if (::close(fd) != 0)
        return fail(os_error_text(errno));
    return {};
}

Status fill_staging(const std::filesystem::path& staging, const std::vector<ExtractedFile>& files)
{
    for (const auto& file : files) {
        auto path = staging / std::filesystem::path(file.path);
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return fail(os_error_text(error));
        QUV_TRY(write_new_file(path, file));
    }
    return {};
}

} // namespace

Status stage_skill(Manager& manager, const Agent& agent, Installed& record,
    const std::filesystem::path& target, const std::vector<ExtractedFile>& files, const std::string& revision,
    const std::optional<std::string>& replaces)
{
    QUV_TRY(refuse_symlinks(target));
    QUV_TRY(created::record_dirs(manager.state_dir(), created::missing_dirs(agent.skills)));
    std::error_code error;
    std::filesystem::create_directories(agent.skills, error);
    if (error)
        return fail(os_error_text(error));

    auto staging = QUV_TRY(make_staging_folder(agent.skills));
    // Deleted on every way out; after a successful commit it has been
    // renamed away and nothing is left to delete.
    RemoveOnExit guard(staging);
    // Until the commit has moved it into place, recovery in any process of
    // this application leaves the folder alone.
    auto hold = QUV_TRY(transactions::hold_staging(staging));
    QUV_TRY(fill_staging(staging, files));
    record.hash = QUV_TRY(tree_hash(staging));
    record.revision = revision;
    record.path = QUV_TRY(path_text(target));
    return transactions::commit_staged_skill(manager, record, staging, replaces);
}

} // namespace quv::core
