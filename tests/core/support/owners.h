#pragma once

// Owners that no account of the machine has, for the tests that hand files
// and folders to another user when they run as the superuser, and the status
// that tells a file's owner.

#include <filesystem>

#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

namespace quv::testing {

inline constexpr uid_t nobody = 65534;
inline constexpr uid_t unknown_user = 4243;
inline constexpr gid_t unknown_group = 4242;

// What stands at the path, a final link not followed.
inline struct stat status_of(const std::filesystem::path& path)
{
    struct stat status { };
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

} // namespace quv::testing
