/*
 * Checks that spellings of an agent's name lead to one fixed id, and that unknown or blank names
 * lead to none.
 */
#include "core/agents/agent_id.h"

#include <gtest/gtest.h>

namespace quv::core {
namespace {

struct Case {
    std::string_view name;
    std::optional<std::string_view> id;
};

class AgentId : public ::testing::TestWithParam<Case> { };

TEST_P(AgentId, normalises_known_spellings)
{
    EXPECT_EQ(agent_id(GetParam().name), GetParam().id) << GetParam().name;
}

// Outer white space is trimmed, Unicode spaces included, but inner runs are not collapsed: "Oh My
// Pi" gives "pi", while two spaces before "Pi" give nothing. The literal with \xE2 is split
// because a hex escape would otherwise swallow the "c" of "claude".
INSTANTIATE_TEST_SUITE_P(Cases, AgentId,
    ::testing::Values(Case { "  Claude Code \t", "claude" }, Case { "claude_code", "claude" },
        Case { "CLAUDE", "claude" },
        Case { "\xE2\x80\x83"
               "claude\xC2\xA0",
            "claude" },
        Case { "Oh My Pi", "pi" }, Case { "OMP", "pi" }, Case { "pi", "pi" },
        Case { "oh my  pi", std::nullopt }, Case { "Gemini CLI", "gemini" },
        Case { "Cursor Agent", "cursor" }, Case { "OpenAI Codex", "codex" },
        Case { "Google Antigravity", "antigravity" }, Case { "agy", "antigravity" },
        Case { "Mini SWE Agent", "mini-swe-agent" }, Case { "GitLab Duo", "gitlab-duo" },
        Case { "Open_Code", "opencode" }, Case { "pi-coding-agent", "pi" }, Case { "", std::nullopt },
        Case { " \n ", std::nullopt }, Case { "copilot-cli", std::nullopt },
        Case { "Claud\xC3\xA9", std::nullopt }, Case { "codex", "codex" }, Case { "omp", "pi" }));

// Normalising an id a second time must therefore change nothing.
TEST(AgentId, every_known_id_maps_to_itself)
{
    for (auto id : known_agent_ids)
        EXPECT_EQ(agent_id(id), id);
}

} // namespace
} // namespace quv::core
