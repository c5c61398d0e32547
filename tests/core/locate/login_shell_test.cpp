#include "core/locate/login_shell.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/poll.h"

namespace quv::core::locate {
namespace {

using namespace std::chrono_literals;
using quv::testing::read_file;
using quv::testing::TempFolder;

class ShellPath : public ::testing::Test {
protected:
    // A fake login shell: a script that gets the shell's arguments, "-l -i -c
    // <script>", runs `first`, records its process id, then runs `body`. The
    // id is written beside and renamed into place, so that a test that sees
    // the file never reads it half written (a shell killed right after it
    // appeared left it empty).
    std::filesystem::path fake_shell(std::string_view body, std::string_view first = {})
    {
        auto path = folder.path() / "shell.sh";
        auto pid = (folder.path() / "pid").string();
        quv::testing::write_file(path,
            "#!/bin/sh\n" + std::string(first) + "echo $$ > '" + pid + ".part' && mv '" + pid + ".part' '" + pid
                + "'\n" + std::string(body));
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // Until the fake shell has recorded its process id.
    void wait_for_start()
    {
        while (!std::filesystem::exists(folder.path() / "pid"))
            std::this_thread::sleep_for(5ms);
    }

    bool shell_is_gone()
    {
        auto pid = std::stoi(read_file(folder.path() / "pid"));
        return ::kill(pid, 0) != 0 && errno == ESRCH;
    }

    TempFolder folder;
};

TEST_F(ShellPath, runs_the_probe_and_ignores_banners)
{
    auto shell = fake_shell("echo welcome\n/bin/sh -c \"$4\"\necho goodbye\n");
    ::setenv("PATH", "/usr/bin:/bin", 1);
    EXPECT_EQ(shell_path(shell, 10s), "/usr/bin:/bin");
    EXPECT_TRUE(shell_is_gone());
}

TEST_F(ShellPath, passes_the_login_and_interactive_flags)
{
    auto shell = fake_shell("printf '__QUV_PATH__ %s %s %s __QUV_PATH__' \"$1\" \"$2\" \"$3\"\n");
    EXPECT_EQ(shell_path(shell, 10s), "-l -i -c");
}

TEST_F(ShellPath, kills_a_shell_that_keeps_running_after_the_markers)
{
    auto shell = fake_shell("printf '__QUV_PATH__/a:/b\\n__QUV_PATH__'\nsleep 60\n");
    EXPECT_EQ(shell_path(shell, 30s), "/a:/b");
    EXPECT_TRUE(shell_is_gone());
}

// Started apart from its read, so that the shell has recorded its process
// id before the time-out ends it: on a loaded machine a shell may take longer
// than the time-out to get that far.
TEST_F(ShellPath, kills_a_silent_shell_at_the_time_out)
{
    auto started = StartedShell::start(fake_shell("sleep 60\n"));
    ASSERT_TRUE(started);
    wait_for_start();
    EXPECT_EQ(started->path(200ms, {}), std::nullopt);
    EXPECT_TRUE(shell_is_gone());
}

// Shutdown does not wait for a slow shell: with an hour's time-out, only the
// stop can end this probe.
TEST_F(ShellPath, a_stop_ends_the_probe_and_kills_the_shell)
{
    auto shell = fake_shell("sleep 60\n");
    std::stop_source stop;
    auto probing = std::async(std::launch::async, [&] { return shell_path(shell, 1h, stop.get_token()); });
    wait_for_start();
    stop.request_stop();
    EXPECT_EQ(probing.get(), std::nullopt);
    EXPECT_TRUE(shell_is_gone());
}

TEST_F(ShellPath, a_stop_before_the_probe_starts_no_shell)
{
    auto shell = fake_shell("printf '__QUV_PATH__/a__QUV_PATH__'\n");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(shell_path(shell, 10s, stop.get_token()), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pid"));
}

// A shell started ahead has finished long before its answer is read: what
// it printed is still read, though the time-out has passed since its start.
TEST_F(ShellPath, a_shell_started_ahead_is_read_after_its_time_out)
{
    auto printed = folder.path() / "printed";
    auto started = StartedShell::start(fake_shell(
        "printf '__QUV_PATH__/a:/b__QUV_PATH__'\n: > '" + printed.string() + "'\nsleep 60\n"));
    ASSERT_TRUE(started);
    // Read once the shell has printed, which a loaded machine may delay, and
    // the time-out has long passed since the start.
    auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(quv::testing::poll_until(
        [&] { return std::filesystem::exists(printed) && std::chrono::steady_clock::now() - began >= 300ms; },
        60s));
    EXPECT_EQ(started->path(100ms, {}), "/a:/b");
    EXPECT_TRUE(shell_is_gone());
    EXPECT_EQ(started->path(10s, {}), std::nullopt);
}

TEST_F(ShellPath, a_started_shell_never_read_is_killed_when_dropped)
{
    auto started = StartedShell::start(fake_shell("sleep 60\n"));
    ASSERT_TRUE(started);
    wait_for_start();
    started.reset();
    EXPECT_TRUE(shell_is_gone());
}

class LoginShellPathAhead : public ShellPath {
protected:
    // The login shell named by the environment, counting its starts.
    std::shared_ptr<LoginShellPath> probing(std::string_view body)
    {
        // Counted before the id is recorded, so a shell killed right after
        // `wait_for_start` has always been counted.
        auto shell = fake_shell(body, "echo started >> '" + (folder.path() / "starts").string() + "'\n");
        return LoginShellPath::probing(std::make_shared<FixedEnvironment>(
            std::map<std::string, std::string, std::less<>> { { "SHELL", shell.string() } }));
    }

    size_t starts()
    {
        auto text = read_file(folder.path() / "starts");
        return size_t(std::ranges::count(text, '\n'));
    }
};

// Begun, the shell runs before anyone asks; the first use collects its
// list, and neither a second begin nor later uses start another shell.
TEST_F(LoginShellPathAhead, begin_starts_the_one_probe_that_the_first_use_collects)
{
    auto path = probing("printf '__QUV_PATH__/x:/y__QUV_PATH__'\n");
    path->begin();
    wait_for_start();
    path->begin();
    EXPECT_EQ(path->folders(), (std::vector<std::string> { "/x", "/y" }));
    EXPECT_EQ(path->folders(), (std::vector<std::string> { "/x", "/y" }));
    path->begin();
    EXPECT_EQ(starts(), 1u);
}

// Without a begin, the first use starts the shell itself.
TEST_F(LoginShellPathAhead, the_first_use_probes_when_nothing_began)
{
    auto path = probing("printf '__QUV_PATH__/x__QUV_PATH__'\n");
    EXPECT_EQ(path->folders(), (std::vector<std::string> { "/x" }));
    EXPECT_EQ(starts(), 1u);
}

// A stop kills a shell started ahead and leaves the list empty; a begin
// after a stop starts nothing.
TEST_F(LoginShellPathAhead, a_stop_kills_the_shell_started_ahead)
{
    auto path = probing("printf '__QUV_PATH__/x__QUV_PATH__'\nsleep 60\n");
    path->begin();
    wait_for_start();
    path->stop();
    EXPECT_TRUE(shell_is_gone());
    EXPECT_TRUE(path->folders().empty());

    auto stopped_first = probing("printf '__QUV_PATH__/x__QUV_PATH__'\n");
    stopped_first->stop();
    stopped_first->begin();
    EXPECT_TRUE(stopped_first->folders().empty());
    EXPECT_EQ(starts(), 1u);
}

struct OutputCase {
    std::string_view name;
    std::string_view output;
};

class ShellOutput : public ::testing::TestWithParam<OutputCase> { };

TEST_P(ShellOutput, gives_none)
{
    TempFolder folder;
    auto path = folder.path() / "shell.sh";
    quv::testing::write_file(path, "#!/bin/sh\nprintf '" + std::string(GetParam().output) + "'\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    EXPECT_EQ(shell_path(path, 10s), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellOutput,
    ::testing::Values(OutputCase { "nothing", "" }, OutputCase { "one_marker", "__QUV_PATH__/usr/bin" },
        OutputCase { "empty", "__QUV_PATH__  __QUV_PATH__" },
        OutputCase { "nul", "__QUV_PATH__a\\000b__QUV_PATH__" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellPathStart, answers_none_when_the_shell_cannot_start)
{
    TempFolder folder;
    EXPECT_EQ(shell_path(folder.path() / "missing-shell", 1s), std::nullopt);
}

TEST(LoginShell, takes_an_absolute_regular_shell_else_the_account_shell)
{
    TempFolder folder;
    quv::testing::write_file(folder.path() / "myshell", "");
    FixedEnvironment environment({}, "/bin/account-shell");
    EXPECT_EQ(login_shell(environment), "/bin/account-shell");
    for (auto bad : { std::string(""), std::string("myshell"), (folder.path() / "missing").string(),
             folder.path().string() }) {
        environment.set("SHELL", bad);
        EXPECT_EQ(login_shell(environment), "/bin/account-shell") << bad;
    }
    environment.set("SHELL", (folder.path() / "myshell").string());
    EXPECT_EQ(login_shell(environment), folder.path() / "myshell");
}

TEST(LoginShellPath, probes_once_and_keeps_a_failure)
{
    std::atomic<int> probes = 0;
    LoginShellPath failing([&](const std::stop_token&) {
        ++probes;
        return std::optional<std::string>();
    });
    EXPECT_TRUE(failing.folders().empty());
    EXPECT_TRUE(failing.folders().empty());
    EXPECT_EQ(probes, 1);

    LoginShellPath working([](const std::stop_token&) { return std::optional<std::string>("/a::b:/c"); });
    EXPECT_EQ(working.folders(), (std::vector<std::string> { "/a", "", "b", "/c" }));
}

TEST(LoginShellPath, a_stop_reaches_the_probe)
{
    bool stopped = false;
    LoginShellPath path([&](const std::stop_token& stop) {
        stopped = stop.stop_requested();
        return std::optional<std::string>();
    });
    path.stop();
    EXPECT_TRUE(path.folders().empty());
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace quv::core::locate
