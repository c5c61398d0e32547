/*
 * Checks how an agent's help text decides what it can be used for: first the flag matching alone,
 * then the full list of agents and single checks against the fake CLIs. The fakes are steered
 * through environment variables, so a steer call affects the checks made after it and holds until
 * the next one.
 */
#include "find_skill/agents/check.h"

#include <gtest/gtest.h>

#include "find_skill/agents/agents_fixture.h"
#include "util/json/write.h"

namespace quv::find_skill::agents {
namespace {

// A flag counts only as a whole piece. Spaces, commas, brackets, `=` and `|` may border it, but in
// `--sandbox-mode` the hyphen carries the word on, so `--sandbox` is not offered there.
TEST(Offers, matches_whole_pieces)
{
    EXPECT_TRUE(offers("  -s, --sandbox <MODE>", "--sandbox"));
    EXPECT_TRUE(offers("[--sandbox]", "--sandbox"));
    EXPECT_TRUE(offers("--sandbox=read-only", "--sandbox"));
    EXPECT_TRUE(offers("(--last|--all)", "--last"));
    EXPECT_FALSE(offers("--sandbox-mode <x>", "--sandbox"));
    EXPECT_FALSE(offers("", "--sandbox"));
}

class Availability : public testing::FakeAgents { };

// The fixture in this unnamed namespace hides the row type of the same name, hence the qualified
// `agents::Availability`.
std::string rows_of(const std::vector<agents::Availability>& rows)
{
    return util::json::write_text(rows);
}

// Comparing the JSON text pins order and field names along with the values. In these rows `access`
// is null for an agent that is not ready, but an empty array for droid, which is ready and takes
// no such arguments. kimi is installed yet not ready, so one does not follow from the other.
TEST_F(Availability, lists_handled_then_listed_agents)
{
    auto rows = availability(machine);
    EXPECT_EQ(rows_of(rows),
        R"([{"id":"claude","name":"Claude Code","ready":true,"resume":true,"installed":true,)"
        R"("access":["--permission-mode","dontAsk","--tools","Read,Glob,Grep","--allowedTools","Read,Glob,Grep","--disallowedTools","mcp__*"]},)"
        R"({"id":"codex","name":"Codex","ready":true,"resume":true,"installed":true,"access":["--sandbox","read-only"]},)"
        R"({"id":"gemini","name":"Gemini CLI","ready":true,"resume":true,"installed":true,"access":["--approval-mode","plan","--sandbox"]},)"
        R"({"id":"cursor","name":"Cursor Agent","ready":true,"resume":true,"installed":true,"access":["--mode","ask"]},)"
        R"({"id":"qwen","name":"Qwen Code","ready":true,"resume":true,"installed":true,"access":["--approval-mode","plan"]},)"
        R"({"id":"droid","name":"Droid","ready":true,"resume":false,"installed":true,"access":[]},)"
        R"({"id":"cline","name":"Cline","ready":true,"resume":false,"installed":true,"access":["--plan","--auto-approve","false"]},)"
        R"({"id":"opencode","name":"OpenCode","ready":false,"resume":false,"installed":false,"access":null},)"
        R"({"id":"antigravity","name":"Antigravity","ready":false,"resume":false,"installed":false,"access":null},)"
        R"({"id":"goose","name":"Goose","ready":false,"resume":false,"installed":false,"access":null},)"
        R"({"id":"amp","name":"Amp","ready":false,"resume":false,"installed":false,"access":null},)"
        R"({"id":"kimi","name":"Kimi Code","ready":false,"resume":false,"installed":true,"access":null},)"
        R"({"id":"copilot","name":"GitHub Copilot","ready":false,"resume":false,"installed":false,"access":null},)"
        R"({"id":"kiro","name":"Kiro","ready":false,"resume":false,"installed":false,"access":null},)"
        R"({"id":"augment","name":"Augment","ready":false,"resume":false,"installed":false,"access":null}])");
}

TEST_F(Availability, takes_agent_when_cursor_agent_fails)
{
    auto check = check_agent(machine, *find_handled("cursor"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->tool.filename(), "agent");
}

// A missing flag costs as much as depends on it: without `--last` codex only loses resume, without
// `--disallowedTools` claude fails the whole check, and without `--sandbox` gemini drops that one
// argument and keeps its plan mode.
TEST_F(Availability, needs_every_flag_of_the_table)
{
    steer("QUV_FAKE_HELP_WITHOUT", "--last");
    auto codex = check_agent(machine, *find_handled("codex"));
    ASSERT_TRUE(codex);
    EXPECT_FALSE(codex->resume);
    steer("QUV_FAKE_HELP_WITHOUT", "--disallowedTools");
    auto claude = check_agent(machine, *find_handled("claude"));
    ASSERT_FALSE(claude);
    // `found` on the error tells a tool that is present but unsuitable from one that is absent.
    EXPECT_TRUE(claude.error().found);
    steer("QUV_FAKE_HELP_WITHOUT", "--sandbox");
    EXPECT_EQ(
        access_arguments(*find_handled("gemini"), check_agent(machine, *find_handled("gemini"))->sandbox),
        (std::vector<std::string> { "--approval-mode", "plan" }));
}

} // namespace
} // namespace quv::find_skill::agents
