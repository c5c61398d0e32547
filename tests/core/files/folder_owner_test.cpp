#include "core/files/folder_owner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "core/support/owners.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::nobody;
using quv::testing::status_of;
using quv::testing::TempFolder;
using quv::testing::unknown_group;
using quv::testing::unknown_user;

namespace fs = std::filesystem;

mode_t made_mode(mode_t mode)
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mode & ~mask;
}

// Each folder made takes the owner and group of the nearest one that existed
// before: a folder of another user's in the chain passes its own on, and
// keeps it. The folder asked for gets its mode, the ancestors the usual one.
// A user's run in folders of the user's own makes them the user's.
TEST(MakeFolders, EachFolderMadeTakesTheOwnerOfTheNearestOneThatExisted)
{
    TempFolder folder;
    bool superuser = ::geteuid() == 0;
    auto home = folder.path() / "home";
    auto theirs = home / "theirs";
    fs::create_directories(theirs);
    if (superuser) {
        ASSERT_EQ(::chown(home.c_str(), nobody, unknown_group), 0);
        ASSERT_EQ(::chown(theirs.c_str(), unknown_user, unknown_user), 0);
    }

    QUV_ASSERT_OK(make_folders(home / "a/b/c", 0700));
    QUV_ASSERT_OK(make_folders(theirs / "d/e/"));

    for (const auto& [made, owner, group] : {
             std::tuple { home / "a", nobody, unknown_group },
             std::tuple { home / "a/b", nobody, unknown_group },
             std::tuple { home / "a/b/c", nobody, unknown_group },
             std::tuple { theirs, unknown_user, static_cast<gid_t>(unknown_user) },
             std::tuple { theirs / "d", unknown_user, static_cast<gid_t>(unknown_user) },
             std::tuple { theirs / "d/e", unknown_user, static_cast<gid_t>(unknown_user) },
         }) {
        SCOPED_TRACE(made);
        auto status = status_of(made);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_uid, superuser ? owner : ::geteuid());
        EXPECT_EQ(status.st_gid, superuser ? group : status_of(folder.path()).st_gid);
    }
    EXPECT_EQ(status_of(home / "a/b/c").st_mode & 07777, made_mode(0700));
    EXPECT_EQ(status_of(home / "a/b").st_mode & 07777, made_mode(0777));
}

// A folder that exists stays as it is, mode and all; a file in the way is
// refused with the system's text.
TEST(MakeFolders, AnExistingFolderStaysAndAFileInTheWayIsRefused)
{
    TempFolder folder;
    auto existing = folder.path() / "existing";
    fs::create_directories(existing);
    fs::permissions(existing, fs::perms(0750));
    QUV_ASSERT_OK(make_folders(existing, 0700));
    EXPECT_EQ(status_of(existing).st_mode & 07777, 0750u);

    quv::testing::write_file(folder.path() / "file", "x");
    QUV_ASSERT_ERROR(make_folders(folder.path() / "file"), "Not a directory (os error 20)");
    QUV_ASSERT_ERROR(make_folders(folder.path() / "file/below"), "Not a directory (os error 20)");
}

} // namespace
} // namespace quv::core
