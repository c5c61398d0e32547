#include "e2e/child_process.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/desktop_run.h"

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

struct RefusedCase {
    const char* name;
    // The application the driver is asked to start: a script in the test's
    // folder, or nothing there at all.
    const char* script;
    // What the reason holds: the driver's own answer.
    const char* answer;
};

class RefusedSession : public ::testing::TestWithParam<RefusedCase> { };

// A session the driver does not start fails the run with the driver's
// answer, through a session that answers every call at once with it rather
// than one that is not there; ending the run ends the driver and what it
// launched.
TEST_P(RefusedSession, FailsWithTheDriversAnswerAndEndsWhatItStarted)
{
    TempFolder folder;
    const auto application = folder.path() / "application";
    const auto pid_file = folder.path() / "sleeper.pid";
    const bool launches = *GetParam().script != '\0';
    if (launches) {
        std::ofstream(application) << "#!/bin/sh\n"
                                   << GetParam().script << " & echo $! > " << pid_file.string() << "\nwait\n";
        std::filesystem::permissions(application, std::filesystem::perms::owner_all);
    }
    DesktopRun run;
    run.enter_home(folder.path() / "home", false);
    run.driver_call_limit = 5s;
    ASSERT_EQ(run.start_driver(), "");
    const pid_t driver = run.driver->pid();

    auto failure = run.launch(application);

    EXPECT_THAT(failure, ::testing::HasSubstr(GetParam().answer));
    ASSERT_NE(run.session, nullptr);
    EXPECT_EQ(run.session->stuck(), failure);
    EXPECT_EQ(run.session->execute("return 1;"), (nlohmann::json { { "error", failure } }));
    pid_t sleeper = launches ? sleeper_of(pid_file) : 0;
    if (launches) {
        ASSERT_TRUE(sleeper > 0 && still_running(sleeper)) << "the driver launched nothing";
    }

    run.end();

    EXPECT_FALSE(still_running(driver)) << "the driver outlived the run";
    if (launches) {
        EXPECT_FALSE(still_running(sleeper)) << "what the driver launched outlived the run";
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, RefusedSession,
    ::testing::Values(RefusedCase { "refused", "", "session not created" },
        // Launched, it never serves its automation: the driver waits on it
        // and never answers.
        RefusedCase { "never_answered", "sleep 300", "no answer from the driver" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quv::testing
