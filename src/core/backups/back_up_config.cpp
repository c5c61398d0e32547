#include "core/backups/back_up_config.h"

#include <sys/stat.h>

#include <system_error>

#include "core/backups/backup_name.h"
#include "core/backups/backups_folder.h"
#include "core/backups/prune_backups.h"
#include "core/files/folder_owner.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/temporary_file.h"

namespace quv::core {

namespace {

// The copies hold the user's configuration (tokens included), so their
// folder is the owner's alone, whoever made it.
Status owner_only_folder(const std::filesystem::path& folder)
{
    QUV_TRY(refuse_symlinks(folder));
    QUV_TRY(make_folders(folder, 0700));
    if (::chmod(folder.c_str(), 0700) != 0)
        return fail(os_error_text(errno));
    return {};
}

} // namespace

Result<std::filesystem::path> back_up_config(const std::filesystem::path& state_dir, const Agent& agent,
    std::string_view bytes, util::time::TimePoint now)
{
    return BackupInProgress(state_dir, agent, bytes).keep(now);
}

BackupInProgress::BackupInProgress(
    const std::filesystem::path& state_dir, const Agent& agent, std::string_view bytes)
    : m_state_dir(state_dir)
    , m_agent(agent)
{
    try {
        m_work = std::jthread([this, bytes] { write_copy(bytes); });
    } catch (const std::system_error&) {
        // No thread to be had: the copy is written here.
        write_copy(bytes);
    }
}

// The copy waits in the state folder, so that a change that does not go
// ahead leaves no backups folder behind; it moves into that folder when kept.
void BackupInProgress::write_copy(std::string_view bytes)
{
    m_copy = [&]() -> Result<StagedWrite> {
        auto state_dir = QUV_TRY(folder_for(backups_folder(m_state_dir)));
        return StagedWrite::create(state_dir, bytes);
    }();
}

Result<std::filesystem::path> BackupInProgress::keep(util::time::TimePoint now)
{
    if (m_work.joinable())
        m_work.join();
    if (!*m_copy)
        return fail(m_copy->error());
    auto folder = backups_folder(m_state_dir);
    QUV_TRY(owner_only_folder(folder));
    auto path = folder / QUV_TRY(backup_name(m_agent.id, m_agent.config, now));
    QUV_TRY(m_copy->value().commit(path));
    transactions::prune_backups_at(m_state_dir, now, path);
    return path;
}

} // namespace quv::core
