#pragma once

// One QUV skills per user: an exclusive lock on `app.lock` in the state
// folder, held by the open file for the life of the process.

#include <chrono>
#include <filesystem>

#include "util/result/result.h"

namespace quv::shell {

class InstanceLock {
public:
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;
    ~InstanceLock();

    // Opens (never truncates) the lock file, made owned as its folder is
    // (`core::take_folder_owner`), and tries the lock `attempts` times,
    // `interval` apart. Only a lock held elsewhere is waited for: "QUV skills
    // zaten çalışıyor." when it stays held; any other failure says what
    // failed at once.
    static Result<InstanceLock> take(const std::filesystem::path& file, int attempts = 51,
        std::chrono::milliseconds interval = std::chrono::milliseconds(100));

    // Makes the state folder where it is missing, each folder made owned as
    // the nearest one that existed (`core::make_folders`), and takes the
    // lock of `app.lock` in it as `take` does: a start under sudo that keeps
    // the user's HOME leaves both the user's. A folder that cannot be made
    // fails with "<state>: " and why.
    static Result<InstanceLock> take_in_state(const std::filesystem::path& state);

private:
    explicit InstanceLock(int fd)
        : m_fd(fd)
    {
    }
    int m_fd;
};

} // namespace quv::shell
