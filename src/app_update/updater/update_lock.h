#pragma once

// The lock beside the installed application folder that keeps two installs
// (and an install and the start-up clean-up of an older one) apart:
// `.quv-update.lock`, held with flock while the folder beside it changes.
// The file is removed while it is still held, so that it does not stay
// behind; a process that opened it before then finds, once it holds it,
// that the name no longer leads to the file it locked, and opens it anew.

#include <filesystem>
#include <string_view>

#include "core/files/file_descriptor.h"
#include "util/result/result.h"

namespace quv::app_update {

inline constexpr std::string_view update_lock_name = ".quv-update.lock";
inline constexpr std::string_view update_busy_text = "Another update is being installed.";

class UpdateLock {
public:
    UpdateLock(UpdateLock&& other) noexcept = default;
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    UpdateLock& operator=(UpdateLock&&) = delete;
    // Removes the file, then lets it go.
    ~UpdateLock();

    // Takes the lock in `folder` without waiting: `update_busy_text` while
    // another process holds it, or the file system's text.
    [[nodiscard]] static Result<UpdateLock> take(const std::filesystem::path& folder);

private:
    UpdateLock(std::filesystem::path path, core::FileDescriptor fd);

    std::filesystem::path m_path;
    core::FileDescriptor m_fd;
};

} // namespace quv::app_update
