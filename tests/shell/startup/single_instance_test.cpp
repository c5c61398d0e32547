/*
 * Checks the lock that keeps a second copy of the application from running. The tests take it on a
 * file in a folder of their own, let it go by destroying the holder or killing its process, and
 * take it again. They also look at who owns what taking the lock creates, and at the texts of its
 * failures.
 */
#include "shell/startup/single_instance.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/support/owners.h"
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quv::shell {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("quv-lock-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        file = folder / "app.lock";
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    fs::path file;
};

TEST_F(SingleInstanceTest, TakesTheLockAndKeepsTheFileContents)
{
    std::ofstream(file) << "left by an earlier run";
    {
        // The lock lasts as long as this object; the end of the block releases it.
        auto lock = InstanceLock::take(file, 1);
        ASSERT_TRUE(lock) << lock.error();
    }
    // Taking the lock must open the file without emptying it.
    std::ifstream in(file);
    std::string contents;
    std::getline(in, contents);
    EXPECT_EQ(contents, "left by an earlier run");
    EXPECT_TRUE(InstanceLock::take(file, 1)) << "released with the first holder";
}

TEST_F(SingleInstanceTest, ALockHeldByAnotherProcessMeansRunning)
{
    // The child reports through this pipe. The parent's read blocks until the byte arrives, so its
    // own attempt cannot come before the child's.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        // Taken after the fork, so the parent has no descriptor for this lock. The child then
        // sleeps until it is killed and never returns into googletest.
        auto lock = InstanceLock::take(file, 1);
        char byte = lock ? '1' : '0';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1');
    auto second = InstanceLock::take(file, 3, std::chrono::milliseconds(1));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Asserted only after the child is killed and reaped, so that a failure here leaves no process
    // behind.
    ASSERT_FALSE(second);
    // A case in start_failure_test.cpp has this exact text as its input, so the two change
    // together.
    EXPECT_EQ(second.error(), "QUV skills zaten çalışıyor.");
    EXPECT_TRUE(InstanceLock::take(file, 1)) << "free once the holder ended";
}

// A start under sudo that keeps the user's HOME: the state folder it makes,
// its missing parents and the lock file are the user's, so that the user's
// next start can take the lock. A start of the user's own in the user's own
// folders makes them the user's too.
TEST_F(SingleInstanceTest, TheStateFolderAndItsLockTakeTheOwnerOfTheFolderTheyAreMadeIn)
{
    bool superuser = ::geteuid() == 0;
    if (superuser) {
        // Only the superuser can give a folder away; for other users the test covers their own
        // ownership.
        ASSERT_EQ(::chown(folder.c_str(), testing::nobody, testing::unknown_group), 0);
    }
    auto state = folder / "share" / "com.quvskills.desktop";

    auto lock = InstanceLock::take_in_state(state);

    ASSERT_TRUE(lock) << lock.error();
    for (const auto& made : { folder / "share", state, state / "app.lock" }) {
        auto status = testing::status_of(made);
        EXPECT_EQ(status.st_uid, superuser ? testing::nobody : ::geteuid()) << made;
        // Compared with the parent folder's group, not the process's, because a new entry can take
        // the group of its directory.
        EXPECT_EQ(status.st_gid, superuser ? testing::unknown_group : testing::status_of(folder).st_gid)
            << made;
    }
}

TEST_F(SingleInstanceTest, OtherFailuresSayWhatFailed)
{
    // `take` does not make missing folders, unlike `take_in_state`.
    auto lock = InstanceLock::take(folder / "missing" / "app.lock", 1);
    ASSERT_FALSE(lock);
    EXPECT_NE(lock.error().find("No such file or directory"), std::string::npos) << lock.error();

    // A plain file where a parent folder is needed makes creating the state folder fail.
    std::ofstream(folder / "file") << "in the way";
    auto state = folder / "file" / "state";
    auto in_state = InstanceLock::take_in_state(state);
    ASSERT_FALSE(in_state);
    EXPECT_EQ(in_state.error(), state.string() + ": Not a directory (os error 20)");
}

} // namespace
} // namespace quv::shell
