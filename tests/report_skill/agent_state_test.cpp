/*
 * Follows one agent's skills folder through the states agent_state derives from the files on disk.
 * Nothing there is missing, a copy with the installed marker but other text is outdated, and a
 * copy without the marker is foreign.
 */
#include "report_skill/agent_state.h"

#include <gtest/gtest.h>

#include "core/support/files.h"

namespace quv::report_skill {
namespace {

TEST(AgentState, TellsOursFromSomeoneElses)
{
    testing::TempFolder temp;
    core::Agent agent;
    agent.skills = temp.path() / ".claude" / "skills";
    EXPECT_EQ(agent_state(agent, temp.path()), "missing");

    testing::write_file(agent.skills / "quv-report" / "SKILL.md",
        std::string("---\nname: quv-report\n---\n") + std::string(installed_marker) + "\n");
    EXPECT_EQ(agent_state(agent, temp.path()), "outdated");

    testing::write_file(agent.skills / "quv-report" / "SKILL.md", "---\nname: quv-report\n---\nmine\n");
    EXPECT_EQ(agent_state(agent, temp.path()), "foreign");

    // Only the file goes; the quv-report folder stays, and that alone is foreign, not missing.
    std::filesystem::remove(agent.skills / "quv-report" / "SKILL.md");
    EXPECT_EQ(agent_state(agent, temp.path()), "foreign");
}

} // namespace
} // namespace quv::report_skill
