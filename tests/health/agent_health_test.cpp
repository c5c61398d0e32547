/*
 * Checks the health view of each agent against real files in a temporary workspace. The tests
 * install a skill and a server through the manager, change the files on disk and ask for the
 * health again. Each request loads the manager and detects the agents anew, so it sees the changed
 * disk as well as the stored records. In the results, records[0] is the skill and records[1] the
 * server, following the order of installation.
 */
#include <gtest/gtest.h>

#include "core/agents/agents.h"
#include "core/install/install_request.h"
#include "core/support/files.h"
#include "core/support/install_workspace.h"
#include "core/transactions/transaction_fixture.h"
#include "health/health.h"
#include "util/json/write.h"

namespace quv::health {
namespace {

class AgentHealthTest : public ::testing::Test {
protected:
    std::vector<AgentStatus> health() const
    {
        auto manager = m_fixture.workspace().load();
        auto agents = core::detect_agents(manager.machine());
        return agent_health(agents, manager.store().installed, m_fixture.workspace().home(),
            [](const core::Agent& agent, const std::filesystem::path&) {
                // Stands in for the check of the report skill, so its status depends on the
                // agent's id and not on the disk.
                return agent.id == "claude" ? "current" : "missing";
            });
    }

    // The result refers into the given vector. Callers that pass the temporary from health() must
    // copy the status in the same statement, as `auto` does here; a reference would dangle. An
    // unknown id throws, which fails the test.
    static const AgentStatus& of(const std::vector<AgentStatus>& statuses, std::string_view id)
    {
        for (const auto& status : statuses) {
            if (status.agent.id == id)
                return status;
        }
        throw std::runtime_error("no agent");
    }

    // Looks for leftovers of the write check by their name prefix. A folder that can't be opened
    // yields no entries, so the answer is then false as well.
    bool probe_left(const std::filesystem::path& folder) const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().filename().string().starts_with(".quv-probe-"))
                return true;
        }
        return false;
    }

    testing::TransactionFixture m_fixture;
};

TEST_F(AgentHealthTest, AHealthyMissingAndModifiedInstallEachShowAsSuch)
{
    auto manager = m_fixture.workspace().load();
    QUV_ASSERT_OK(m_fixture.install_skill(manager));
    QUV_ASSERT_OK(m_fixture.install_mcp(manager));

    auto healthy = of(health(), "claude");
    EXPECT_TRUE(healthy.ok);
    EXPECT_EQ(healthy.config_status, "ok");
    EXPECT_EQ(healthy.mcp_servers, 1u);
    EXPECT_EQ(healthy.skills_dir_writable, true);
    EXPECT_EQ(healthy.report_skill, "current");
    ASSERT_EQ(healthy.records.size(), 2u);
    EXPECT_EQ(healthy.records[0].status, "ok");
    EXPECT_EQ(healthy.records[1].status, "ok");
    // The writable answer comes from a probe file, which must be gone afterwards.
    EXPECT_FALSE(probe_left(m_fixture.claude().skills));

    // Changed content makes the record modified and not repairable, and one such record is enough
    // to turn ok false for the agent.
    testing::write_file(m_fixture.skill_folder() / "SKILL.md", "# changed\n");
    auto modified = of(health(), "claude");
    EXPECT_FALSE(modified.ok);
    EXPECT_EQ(modified.records[0].status, "modified");
    EXPECT_EQ(modified.records[0].detail, "Files differ from the installed version.");
    EXPECT_FALSE(modified.records[0].repairable);

    // The folder still exists without its main file, so the detail names that file instead of a
    // general difference.
    std::filesystem::remove(m_fixture.skill_folder() / "SKILL.md");
    EXPECT_EQ(of(health(), "claude").records[0].detail, "SKILL.md is missing.");

    // With the folder gone and a valid configuration that lists no server, both records are
    // missing and repairable. The server has no detail, because the file itself can be read.
    std::filesystem::remove_all(m_fixture.skill_folder());
    testing::write_file(m_fixture.claude_config(), "{}");
    auto missing = of(health(), "claude");
    EXPECT_EQ(missing.records[0].status, "missing");
    EXPECT_TRUE(missing.records[0].repairable);
    EXPECT_EQ(missing.records[1].status, "missing");
    EXPECT_EQ(missing.records[1].detail, std::nullopt);
    EXPECT_TRUE(missing.records[1].repairable);

    // Without the file the server still counts as missing, but now a detail gives the reason.
    std::filesystem::remove(m_fixture.claude_config());
    auto no_file = of(health(), "claude");
    EXPECT_EQ(no_file.config_status, "missing");
    EXPECT_EQ(no_file.records[1].detail, "The configuration file is missing.");

    // A file that doesn't parse can't show whether the server is there, so the record is
    // unreadable, not missing.
    testing::write_file(m_fixture.claude_config(), "{ broken");
    auto invalid = of(health(), "claude");
    EXPECT_EQ(invalid.config_status, "invalid");
    EXPECT_EQ(invalid.records[1].status, "unreadable");
    EXPECT_TRUE(invalid.records[1].detail->starts_with("JSON: "));
    EXPECT_FALSE(invalid.ok);
}

// The view reads an agent's file as the install does: a byte order mark,
// which the install refuses, leaves the agent not ready with the reason; a
// lone surrogate half, which the install takes, leaves it ready.
TEST_F(AgentHealthTest, AnAgentIsReadyExactlyWhenTheInstallReadsItsFile)
{
    // The three bytes are the UTF-8 byte order mark; the {} after them would be valid by itself.
    testing::write_file(m_fixture.claude_config(), "\xEF\xBB\xBF{}");
    auto marked = of(health(), "claude");
    EXPECT_EQ(marked.config_status, "invalid");
    EXPECT_EQ(marked.config_error, "JSON: unexpected byte order mark at line 1 column 1");
    EXPECT_FALSE(marked.ok);

    testing::write_file(m_fixture.claude_config(), R"({"projects": {"/p": {"history": ["cut \ud83d"]}}})");
    auto cut = of(health(), "claude");
    EXPECT_EQ(cut.config_status, "ok");
    EXPECT_TRUE(cut.ok);
}

// The link leads to the unchanged files, so comparing content alone would find no difference. The
// kind of the entry decides, and the record counts as modified.
TEST_F(AgentHealthTest, ALinkInPlaceOfTheSkillIsNotAFolder)
{
    auto manager = m_fixture.workspace().load();
    QUV_ASSERT_OK(m_fixture.install_skill(manager));
    std::filesystem::rename(m_fixture.skill_folder(), m_fixture.workspace().root() / "elsewhere");
    std::filesystem::create_directory_symlink(
        m_fixture.workspace().root() / "elsewhere", m_fixture.skill_folder());
    auto status = of(health(), "claude");
    EXPECT_EQ(status.records[0].status, "modified");
    EXPECT_EQ(status.records[0].detail, "Not a folder.");
}

// Disabling removes the record from Claude's list instead of showing it as missing. Codex never
// had the skill, so its list is empty from the start.
TEST_F(AgentHealthTest, DisabledRecordsAndOtherAgentsAreNotListed)
{
    auto manager = m_fixture.workspace().load();
    QUV_ASSERT_OK(m_fixture.install_skill(manager));
    QUV_ASSERT_OK(manager.set_enabled(testing::skill_record_id, false));
    auto statuses = health();
    EXPECT_TRUE(of(statuses, "claude").records.empty());
    EXPECT_TRUE(of(statuses, "codex").records.empty());
}

TEST_F(AgentHealthTest, TheProbeLooksWhereTheSkillsFolderWouldBeMade)
{
    // Claude is present, its skills folder not yet.
    auto present = of(health(), "claude");
    EXPECT_FALSE(present.skills_dir_exists);
    EXPECT_EQ(present.skills_dir_writable, true);
    // The skills folder doesn't exist, so the probe is made in an existing folder above it; the
    // agent's root must be left without one.
    EXPECT_FALSE(probe_left(m_fixture.claude().root));

    // An agent that isn't detected gets no probe, hence no writable answer, and its absence
    // doesn't count against ok.
    auto absent = of(health(), "cursor");
    EXPECT_FALSE(absent.agent.detected);
    EXPECT_EQ(absent.skills_dir_writable, std::nullopt);
    EXPECT_TRUE(absent.ok);
}

// The expected order isn't alphabetical, so the JSON type has to keep the order in which keys are
// added. Keys without a value, such as configError for a readable file, are still written.
TEST_F(AgentHealthTest, WritesTheKeysInTheViewsOrder)
{
    auto json = util::json::to_json(of(health(), "claude"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "id", "name", "detected", "evidence", "binary", "root", "skillsDir",
            "skillsDirExists", "skillsDirWritable", "skillCount", "config", "configStatus", "configError",
            "mcpServers", "records", "reportSkill", "ok" }));
}

} // namespace
} // namespace quv::health
