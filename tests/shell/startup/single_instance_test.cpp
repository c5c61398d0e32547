#include "shell/startup/single_instance.h"

#include <fstream>

#include <gtest/gtest.h>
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
        auto lock = InstanceLock::take(file, 1);
        ASSERT_TRUE(lock) << lock.error();
    }
    std::ifstream in(file);
    std::string contents;
    std::getline(in, contents);
    EXPECT_EQ(contents, "left by an earlier run");
    EXPECT_TRUE(InstanceLock::take(file, 1)) << "released with the first holder";
}

TEST_F(SingleInstanceTest, ALockHeldByAnotherProcessMeansRunning)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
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
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "QUV skills zaten çalışıyor.");
    EXPECT_TRUE(InstanceLock::take(file, 1)) << "free once the holder ended";
}

TEST_F(SingleInstanceTest, OtherFailuresSayWhatFailed)
{
    auto lock = InstanceLock::take(folder / "missing" / "app.lock", 1);
    ASSERT_FALSE(lock);
    EXPECT_NE(lock.error().find("No such file or directory"), std::string::npos) << lock.error();
}

} // namespace
} // namespace quv::shell
