/*
 * Keeps a second instance out with `flock` on an open file. The lock lives as long as the
 * descriptor, so a move hands the descriptor on and leaves -1 behind, and the destructor's close
 * releases the lock.
 */
#include "shell/startup/single_instance.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/files/folder_owner.h"
#include "shell/startup/start_failure.h"

namespace quv::shell {

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<InstanceLock> InstanceLock::take(const std::filesystem::path& file, int attempts,
    std::chrono::milliseconds interval)
{
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(fmt::format("{}: {}", file.string(), std::strerror(errno)));
    core::take_folder_owner(fd, file.parent_path());
    // Owns the descriptor before the first attempt, so every failure return below closes it.
    InstanceLock lock(fd);
    for (int attempt = 1;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return lock;
        int error = errno;
        // An interrupted call is repeated at once, without the pause.
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            return fail(fmt::format("Could not lock {}: {}", file.string(), std::strerror(error)));
        // Tested before the pause, so the last attempt fails without a wait: 51 attempts 100 ms
        // apart pause 50 times, about 5 seconds.
        if (attempt >= attempts)
            return fail(std::string(already_running_text));
        std::this_thread::sleep_for(interval);
    }
}

Result<InstanceLock> InstanceLock::take_in_state(const std::filesystem::path& state)
{
    if (auto made = core::make_folders(state); !made)
        return fail(fmt::format("{}: {}", state.string(), made.error()));
    return take(state / "app.lock");
}

} // namespace quv::shell
