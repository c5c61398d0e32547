#include "core/files/folder_owner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/files/write_atomic.h"
#include "core/support/files.h"
#include "core/support/owners.h"
#include "core/support/scoped_home.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::nobody;
using quv::testing::ScopedHome;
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

// In a sticky folder that everyone may write into (/tmp) the folder's owner
// says nothing about whose tree it is: what is made there takes the owner
// and group of the home folder, a folder of settings under sudo as much as
// the file the agent reads from it, and what is made below takes them on.
// A sticky folder that only its group may write into is one user's still.
TEST(MakeFolders, InAStickyFolderThatEveryoneWritesWhatIsMadeTakesTheHomesOwner)
{
    TempFolder folder;
    bool superuser = ::geteuid() == 0;
    auto home = folder.path() / "home";
    auto shared = folder.path() / "tmp";
    auto grouped = folder.path() / "grouped";
    for (const auto& made : { home, shared, grouped })
        fs::create_directories(made);
    fs::permissions(shared, fs::perms(01777));
    fs::permissions(grouped, fs::perms(01770));
    if (superuser) {
        ASSERT_EQ(::chown(home.c_str(), nobody, unknown_group), 0);
        for (const auto& theirs : { shared, grouped })
            ASSERT_EQ(::chown(theirs.c_str(), unknown_user, unknown_user), 0);
    }
    ScopedHome scoped(home);

    QUV_ASSERT_OK(make_folders(shared / "codex/deep"));
    QUV_ASSERT_OK(write_atomic(shared / "codex/config.toml", "model = \"o3\"\n"));
    QUV_ASSERT_OK(make_folders(grouped / "theirs"));

    for (const auto& [made, owner, group] : {
             std::tuple { shared / "codex", nobody, unknown_group },
             std::tuple { shared / "codex/deep", nobody, unknown_group },
             std::tuple { shared / "codex/config.toml", nobody, unknown_group },
             std::tuple { grouped / "theirs", unknown_user, static_cast<gid_t>(unknown_user) },
         }) {
        SCOPED_TRACE(made);
        auto status = status_of(made);
        EXPECT_EQ(status.st_uid, superuser ? owner : ::geteuid());
        if (superuser) {
            EXPECT_EQ(status.st_gid, group);
        }
    }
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
