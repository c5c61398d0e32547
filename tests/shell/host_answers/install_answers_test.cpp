// What the install panel, the destination dialog and the install queue read
// about an agent whose settings file cannot be read: the agents as the
// overview finds them, their health, an MCP server and a skill to install,
// and the failure of an install into that agent.

#include <cstdlib>
#include <filesystem>

#include "core/support/files.h"
#include "desktop/linux/unheard_installs.h"
#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// A server of the compiled-in catalog with a remote recipe, and a skill
// pinned to a GitHub revision.
constexpr const char* server_id = "mcp:com.dotprompts/dotprompts";

class InstallAnswers : public StandInApplication {
protected:
    // The agents are found by their folders alone: no command of this
    // machine (on PATH or through the login shell) may make one look
    // otherwise than in the kept answers.
    void SetUp() override
    {
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        m_shell = std::getenv("SHELL") ? std::getenv("SHELL") : "";
        setenv("PATH", "", 1);
        setenv("SHELL", "/bin/false", 1);
        StandInApplication::SetUp();
    }

    void TearDown() override
    {
        StandInApplication::TearDown();
        setenv("PATH", m_path.c_str(), 1);
        setenv("SHELL", m_shell.c_str(), 1);
    }

    std::string m_path;
    std::string m_shell;
};

// The rows of Claude Code and Cursor, the two agents set up here.
dispatch::AnswerValue these_two(const dispatch::AnswerValue& rows)
{
    auto kept = dispatch::AnswerValue::array();
    for (const auto& row : rows)
        if (row["id"] == "claude" || row["id"] == "cursor") {
            EXPECT_EQ(row["binary"], nullptr) << "a command of this machine was found: " << row.dump();
            kept.push_back(row);
        }
    return kept;
}

TEST_F(InstallAnswers, AnAgentWhoseSettingsCannotBeRead)
{
    fs::path home = std::getenv("HOME");
    // Claude Code as its folder shows it; Cursor with a comment in the
    // settings file it reads as strict JSON.
    fs::create_directories(home / ".claude");
    write_file(home / ".cursor/mcp.json", "{\n  // my servers\n  \"mcpServers\": {}\n}\n");
    auto answers = answer_file("install");
    answers.replace_everywhere(home.string(), "/home/ada");

    answers.keep("agents", these_two(value_of("overview")["agents"]));
    answers.keep("agentHealth", these_two(value_of("agent_health")));
    answers.keep("server", value_of("get_item", { { "id", server_id } }));

    auto refused = call("install_item", { { "id", server_id }, { "agentId", "cursor" } });
    EXPECT_FALSE(refused.ok);
    answers.keep("unreadableInstall", refused.value);

    // The same two installs, asked for by a page whose process ended before
    // they answered, as the window hands them to the page started in its
    // place, beside one still under way. The record's id and time change
    // from run to run.
    auto installed = call("install_item", { { "id", server_id }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    answers.replace_everywhere(installed.value["id"].get<std::string>(), "2f1c8e4a-5b7d-4c1e-9a3f-6d8b0e2c4a11");
    answers.replace_everywhere(installed.value["at"].get<std::string>(), "2026-12-13T12:00:00.000000Z");
    desktop::linux_host::UnheardInstalls unheard;
    unheard.page_gone(1, server_id, "cursor");
    unheard.page_gone(2, server_id, "claude");
    unheard.page_gone(3, "skill:anthropics/skills:skills/algorithmic-art/SKILL.md", "claude");
    unheard.answered(1, { { "ok", false }, { "error", refused.value } });
    unheard.answered(2, { { "ok", true }, { "value", installed.value } });
    answers.keep("unheardInstalls", unheard.hand_over());
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
