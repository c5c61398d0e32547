#include "core/install/install_fixture.h"
#include "core/install/install_request.h"
#include "health/health.h"
#include "util/crypto/digest.h"

namespace quv::core {
namespace {

struct FormatCase {
    const char* agent;
    // The user's own settings, kept byte for byte.
    const char* existing;
};

class McpInstallTest : public testing::InstallFixture, public ::testing::WithParamInterface<FormatCase> {
protected:
    void SetUp() override { m_workspace.make_present(GetParam().agent); }
};

TEST_P(McpInstallTest, WritesTheEntryAndRemovalGivesTheFileBack)
{
    auto agent = m_workspace.agent(GetParam().agent);
    testing::write_file(agent.config, GetParam().existing);
    auto manager = m_workspace.load();

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));

    EXPECT_EQ(stages(), (std::vector<std::string> { "prepare", "write", "done" }));
    EXPECT_EQ(record.key, "quv-" + util::crypto::sha256_hex("mcp:demo").substr(0, 16));
    EXPECT_EQ(record.path, agent.config.string());
    EXPECT_TRUE(record.created_map);
    auto config = read_config(agent);
    EXPECT_EQ(health::check_record(record, agent, config).status, "ok");
    EXPECT_NE(testing::read_file(agent.config).find(*record.key), std::string::npos);
    EXPECT_FALSE(std::filesystem::is_empty(m_workspace.state() / "backups"));

    QUV_ASSERT_OK(manager.remove(record.id));
    EXPECT_EQ(testing::read_file(agent.config), GetParam().existing);
}

TEST_P(McpInstallTest, AFileTheInstallCreatedIsDeletedOnRemoval)
{
    auto agent = m_workspace.agent(GetParam().agent);
    auto manager = m_workspace.load();

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
    EXPECT_TRUE(record.created_map);
    EXPECT_TRUE(std::filesystem::exists(agent.config));

    QUV_ASSERT_OK_AND_ASSIGN(auto disabled, manager.set_enabled(record.id, false));
    EXPECT_TRUE(disabled.disabled);
    EXPECT_EQ(testing::read_file(agent.config).find(*record.key), std::string::npos);
    QUV_ASSERT_OK(manager.set_enabled(record.id, true));
    EXPECT_NE(testing::read_file(agent.config).find(*record.key), std::string::npos);

    QUV_ASSERT_OK(manager.remove(record.id));
    EXPECT_FALSE(std::filesystem::exists(agent.config));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, McpInstallTest,
    ::testing::Values(FormatCase { "codex", "# mine\nmodel = \"o3\"\n" },
        FormatCase { "claude", "{\n  \"theme\": \"dark\"\n}\n" },
        FormatCase { "omp", "{\n    \"x\": 1\n}\n" },
        FormatCase { "cursor", "{\n  \"editor\": {\"tabs\": 2}\n}\n" },
        FormatCase { "opencode", "{\n  // mine\n  \"theme\": \"dark\",\n}\n" },
        FormatCase { "antigravity", "{}\n" }, FormatCase { "gemini", "{\n  \"ui\": \"plain\"\n}\n" }),
    [](const auto& info) { return std::string(info.param.agent); });

using McpKeyTest = testing::InstallFixture;

TEST_F(McpKeyTest, TheEntryNameIsTheSameForEveryAgent)
{
    EXPECT_EQ(install::mcp_entry_key("mcp:demo"), install::mcp_entry_key("mcp:demo"));
    EXPECT_EQ(install::mcp_entry_key("mcp:demo").size(), 20u);
    EXPECT_NE(install::mcp_entry_key("mcp:demo"), install::mcp_entry_key("mcp:other"));
}

} // namespace
} // namespace quv::core
