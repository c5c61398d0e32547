/*
 * Uses an flock on the staging folder itself to tell one being filled from one left behind.
 * hold_staging takes the lock for the filling process, and sweep_staging removes the folders whose
 * lock it can take. The kernel drops the lock when its holder dies, so a crash leaves nothing to
 * clear by hand.
 */
#include "core/transactions/staging.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/agents/agents.h"
#include "core/files/os_error.h"
#include "core/files/working_folders.h"

namespace quv::core::transactions {

namespace {

// Opens a folder itself, never through a link.
int open_folder(const std::filesystem::path& folder)
{
    // Close-on-exec keeps a program started meanwhile from inheriting the descriptor, and with it
    // the lock.
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether a process holds the folder; a folder that cannot be opened counts
// as held, so it is left alone.
bool held(const std::filesystem::path& folder)
{
    // LOCK_NB makes the probe answer at once. Locks of separate opens conflict even within one
    // process, so this process's own hold counts too.
    FileDescriptor probe(open_folder(folder));
    return probe.get() < 0 || ::flock(probe.get(), LOCK_EX | LOCK_NB) != 0;
}

void sweep_folder(const std::filesystem::path& skills)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(skills, error);
    if (error)
        return;
    for (auto it = listing; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return;
        std::error_code status_error;
        if (!is_staging_folder_name(it->path().filename().string())
            || !std::filesystem::is_directory(it->symlink_status(status_error)) || held(it->path()))
            continue;
        std::error_code remove_error;
        // A separate error code lets the sweep go on to the next folder after a failed removal.
        std::filesystem::remove_all(it->path(), remove_error);
        if (remove_error)
            fmt::print(stderr, "QUV skills could not remove a leftover staging folder: {}\n",
                os_error_text(remove_error));
    }
}

} // namespace

Result<FileDescriptor> hold_staging(const std::filesystem::path& folder)
{
    FileDescriptor hold(open_folder(folder));
    if (hold.get() < 0)
        return fail(os_error_text(errno));
    if (::flock(hold.get(), LOCK_EX) != 0)
        return fail(os_error_text(errno));
    return hold;
}

void sweep_staging(const Manager& manager)
{
    for (const auto& agent : agents(manager.machine()))
        sweep_folder(agent.skills);
}

} // namespace quv::core::transactions
