#include "core/locate/command_path.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/support/files.h"

namespace quv::core::locate {
namespace {

using quv::testing::TempFolder;
using quv::testing::write_file;

class CommandPath : public ::testing::Test {
protected:
    std::optional<std::filesystem::path> find(std::string_view command, std::vector<std::string> login = {})
    {
        auto login_path = LoginShellPath::fixed(std::move(login));
        return command_path(home.path(), command, environment, *login_path);
    }

    TempFolder home;
    TempFolder tools;
    FixedEnvironment environment;
};

TEST_F(CommandPath, finds_a_regular_file_without_execute_permission)
{
    write_file(tools.path() / "bin/claude", "");
    std::filesystem::permissions(tools.path() / "bin/claude", std::filesystem::perms::owner_read);
    environment.set("PATH", (tools.path() / "bin").string());
    EXPECT_EQ(find("claude"), tools.path() / "bin/claude");
}

TEST_F(CommandPath, skips_a_folder_named_like_the_command)
{
    std::filesystem::create_directories(tools.path() / "first/codex");
    write_file(tools.path() / "second/codex", "");
    environment.set("PATH", (tools.path() / "first").string() + ":" + (tools.path() / "second").string());
    EXPECT_EQ(find("codex"), tools.path() / "second/codex");
}

TEST_F(CommandPath, process_path_comes_before_the_login_shell_path)
{
    write_file(tools.path() / "process/gemini", "");
    write_file(tools.path() / "login/gemini", "");
    write_file(tools.path() / "login/omp", "");
    environment.set("PATH", (tools.path() / "process").string());
    EXPECT_EQ(find("gemini", { (tools.path() / "login").string() }), tools.path() / "process/gemini");
    EXPECT_EQ(find("omp", { (tools.path() / "login").string() }), tools.path() / "login/omp");
}

TEST_F(CommandPath, starts_the_login_shell_only_when_the_process_path_misses)
{
    write_file(tools.path() / "process/claude", "");
    write_file(tools.path() / "login/codex", "");
    environment.set("PATH", (tools.path() / "process").string());
    int probes = 0;
    LoginShellPath login_path([&](const std::stop_token&) -> std::optional<std::string> {
        ++probes;
        return (tools.path() / "login").string();
    });
    EXPECT_EQ(command_path(home.path(), "claude", environment, login_path), tools.path() / "process/claude");
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(command_path(home.path(), "codex", environment, login_path), tools.path() / "login/codex");
    EXPECT_EQ(probes, 1);
}

TEST_F(CommandPath, never_searches_a_relative_entry)
{
    write_file(tools.path() / "bin/opencode", "");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(tools.path());
    environment.set("PATH", "bin::");
    auto found = find("opencode", { "bin" });
    std::filesystem::current_path(previous);
    EXPECT_FALSE(found.has_value());
}

TEST_F(CommandPath, searches_the_tool_folders_under_home)
{
    write_file(home.path() / ".bun/bin/cursor", "");
    write_file(home.path() / ".nvm/versions/node/v20.1.0/bin/claude", "");
    EXPECT_EQ(find("cursor"), home.path() / ".bun/bin/cursor");
    EXPECT_EQ(find("claude"), home.path() / ".nvm/versions/node/v20.1.0/bin/claude");
    EXPECT_FALSE(find("quv-no-such-command").has_value());
}

TEST_F(CommandPath, falls_back_to_the_application_bundle_under_home)
{
    write_file(home.path() / "Applications/Antigravity.app/Contents/Resources/app/bin/antigravity", "");
    EXPECT_EQ(
        find("agy"), home.path() / "Applications/Antigravity.app/Contents/Resources/app/bin/antigravity");
    EXPECT_FALSE(find("antigravity").has_value());
}

} // namespace
} // namespace quv::core::locate
