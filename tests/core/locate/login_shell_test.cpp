#include "core/locate/login_shell.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "core/support/files.h"

namespace quv::core::locate {
namespace {

using namespace std::chrono_literals;
using quv::testing::read_file;
using quv::testing::TempFolder;

class ShellPath : public ::testing::Test {
protected:
    // A fake login shell: a script that gets the shell's arguments, "-l -i -c
    // <script>", and records its process id.
    std::filesystem::path fake_shell(std::string_view body)
    {
        auto path = folder.path() / "shell.sh";
        quv::testing::write_file(
            path, "#!/bin/sh\necho $$ > '" + (folder.path() / "pid").string() + "'\n" + std::string(body));
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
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

TEST_F(ShellPath, kills_a_silent_shell_at_the_time_out)
{
    auto shell = fake_shell("sleep 60\n");
    EXPECT_EQ(shell_path(shell, 200ms), std::nullopt);
    EXPECT_TRUE(shell_is_gone());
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
    LoginShellPath failing([&] {
        ++probes;
        return std::optional<std::string>();
    });
    EXPECT_TRUE(failing.folders().empty());
    EXPECT_TRUE(failing.folders().empty());
    EXPECT_EQ(probes, 1);

    LoginShellPath working([] { return std::optional<std::string>("/a::b:/c"); });
    EXPECT_EQ(working.folders(), (std::vector<std::string> { "/a", "", "b", "/c" }));
}

} // namespace
} // namespace quv::core::locate
