#include "find_skill/agents/run.h"

#include <cerrno>
#include <fstream>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "support/poll.h"
#include "support/temp_folder.h"

namespace quv::find_skill::agents {
namespace {

namespace fs = std::filesystem;

Result<Output, RunFailure> shell(const fs::path& folder, const std::string& script, int seconds = 20)
{
    return run("/bin/sh", folder, { "-c", script }, std::chrono::seconds(seconds));
}

// Gone, or a zombie nobody reaps in this container.
bool ended(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// A killed process takes a moment to die on a busy machine: waits up to 10 s.
bool ends(const std::string& pid)
{
    for (int i = 0; i < 200 && !ended(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ended(pid);
}

TEST(Run, answers_both_streams_and_the_exit)
{
    testing::TempFolder temp;
    auto output = shell(temp.path(), "pwd; echo oops >&2; cat; exit 0");
    ASSERT_TRUE(output);
    EXPECT_EQ(output->out, fs::canonical(temp.path()).string() + "\n");
    EXPECT_EQ(output->err, "oops\n");
    EXPECT_TRUE(output->success);
    EXPECT_FALSE(shell(temp.path(), "exit 3")->success);
}

TEST(Run, keeps_the_newest_bytes_of_a_flood)
{
    testing::TempFolder temp;
    auto output = shell(temp.path(),
        "head -c 10000000 /dev/zero | tr '\\0' a; printf END; head -c 10000000 /dev/zero | tr '\\0' b >&2; "
        "printf '\\377' >&2");
    ASSERT_TRUE(output);
    EXPECT_EQ(output->out.size(), kept_output_bytes);
    EXPECT_TRUE(output->out.ends_with("aaaEND"));
    // The invalid last byte reads as the replacement character.
    EXPECT_TRUE(output->err.ends_with("bbb\xEF\xBF\xBD"));
}

TEST(Run, kills_the_whole_group_when_the_wait_ends)
{
    testing::TempFolder temp;
    auto child = temp.path() / "child";
    auto output = shell(temp.path(), "sleep 300 & echo $! > " + child.string() + "; echo done");
    ASSERT_TRUE(output);
    EXPECT_EQ(output->out, "done\n");
    std::string pid;
    std::ifstream(child) >> pid;
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(ends(pid));
}

TEST(Run, times_out_and_kills_a_hanging_tool)
{
    testing::TempFolder temp;
    auto child = temp.path() / "child";
    // On a busy machine the shell may not have started its child before a short limit ends it; the
    // limit then doubles until the child is under way when the time-out comes.
    std::string pid;
    for (int seconds = 1; pid.empty() && seconds <= 16; seconds *= 2) {
        auto started = std::chrono::steady_clock::now();
        auto output = shell(temp.path(), "sleep 300 & echo $! > " + child.string() + "; sleep 300", seconds);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(seconds + 9));
        ASSERT_FALSE(output);
        EXPECT_EQ(output.error().kind, RunFailure::Kind::timeout);
        std::ifstream(child) >> pid;
    }
    ASSERT_FALSE(pid.empty()) << "the shell never started its child within 16 s";
    EXPECT_TRUE(ends(pid));
}

TEST(Run, the_quit_ends_the_wait_and_kills_the_whole_group)
{
    testing::TempFolder temp;
    auto child = temp.path() / "child";
    std::stop_source quit;
    // Asked once the tool and its child are under way.
    std::jthread quitter([&] {
        testing::poll_until(
            [&] {
                std::string pid;
                std::ifstream(child) >> pid;
                return !pid.empty();
            },
            std::chrono::minutes(1));
        quit.request_stop();
    });
    // A limit the quit must come well before.
    auto output = run("/bin/sh", temp.path(), { "-c", "sleep 300 & echo $! > " + child.string() + "; sleep 300" },
        std::chrono::seconds(60), quit.get_token());
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, RunFailure::Kind::stopped);
    std::string pid;
    std::ifstream(child) >> pid;
    EXPECT_TRUE(ends(pid));
}

TEST(Run, reports_a_tool_that_cannot_start)
{
    testing::TempFolder temp;
    auto output = run(temp.path() / "missing", temp.path(), {}, std::chrono::seconds(5));
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, RunFailure::Kind::os_error);
    EXPECT_EQ(output.error().error, ENOENT);
}

} // namespace
} // namespace quv::find_skill::agents
