#include "e2e/child_process.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/poll.h"
#include "support/temp_folder.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;

bool still_running(pid_t process)
{
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    auto name_end = line.rfind(')');
    return name_end != std::string::npos && line.size() > name_end + 2 && line[name_end + 2] != 'Z';
}

// A shell that starts `sleep` beside it, as a driver starts its
// application, and writes the sleeper's number into `pid_file`; none of
// it ends by itself.
std::vector<std::string> shell_with_sleeper(const std::string& sleeper, const std::filesystem::path& pid_file)
{
    return { "/bin/sh", "-c", sleeper + " & echo $! > " + pid_file.string() + "; wait" };
}

pid_t sleeper_of(const std::filesystem::path& pid_file)
{
    pid_t sleeper = 0;
    poll_until([&] { return (std::ifstream(pid_file) >> sleeper) && sleeper > 0; }, 10s);
    return sleeper;
}

struct EndingCase {
    const char* name;
    // How the shell starts its sleeper.
    const char* sleeper;
};

class ChildProcessEnding : public ::testing::TestWithParam<EndingCase> { };

// What the child started goes with it: a sleeper that ends when asked, and
// one that ignores the request and must be killed.
TEST_P(ChildProcessEnding, EndsWhatTheChildStarted)
{
    TempFolder folder;
    const auto pid_file = folder.path() / "sleeper.pid";
    pid_t sleeper = 0;
    {
        ChildProcess shell(shell_with_sleeper(GetParam().sleeper, pid_file), folder.path() / "stderr.log");
        ASSERT_TRUE(shell.started());
        sleeper = sleeper_of(pid_file);
        ASSERT_GT(sleeper, 0);
        auto listed = descendants_of(shell.pid());
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const ProcessEntry& one) {
            return one.pid == sleeper;
        })) << "the sleeper is not among the shell's descendants";
        ASSERT_TRUE(still_running(sleeper));
    }
    EXPECT_FALSE(still_running(sleeper)) << "the sleeper " << sleeper << " outlived the shell that started it";
}

INSTANTIATE_TEST_SUITE_P(Sleepers, ChildProcessEnding,
    ::testing::Values(EndingCase { "ends_when_asked", "sleep 300" },
        // An ignored signal stays ignored across exec.
        EndingCase { "ignores_the_request", "(trap '' TERM; exec sleep 300)" }),
    [](const auto& info) { return std::string(info.param.name); });

// A process that is no longer the one listed (its number given to a later
// process) is left alone.
TEST(EndProcesses, LeavesALaterProcessWithTheSameNumberAlone)
{
    TempFolder folder;
    ChildProcess sleeper({ "sleep", "300" }, folder.path() / "stderr.log");
    ASSERT_TRUE(sleeper.started());
    ProcessEntry earlier { sleeper.pid(), 1 };
    end_processes({ earlier }, 100ms);
    EXPECT_TRUE(still_running(sleeper.pid()));
}

} // namespace
} // namespace quv::testing
