#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "core/created/registry.h"
#include "core/files/open_regular.h"
#include "core/install/install_fixture.h"
#include "core/install/install_request.h"
#include "fakes/agent_files/claude_history.h"
#include "health/health.h"
#include "support/only_insertions.h"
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

// A switched-off install's entry is out of the file already, and so is the
// map the install made: its removal gives back the file the install created
// (deletes it), without putting the entry back first.
TEST_P(McpInstallTest, AFileTheInstallCreatedIsDeletedWhenTheSwitchedOffInstallIsRemoved)
{
    auto agent = m_workspace.agent(GetParam().agent);
    auto manager = m_workspace.load();
    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
    QUV_ASSERT_OK(manager.set_enabled(record.id, false));

    QUV_ASSERT_OK(manager.remove(record.id));
    EXPECT_FALSE(std::filesystem::exists(agent.config));
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_EQ(manager.store().history.front().action, Action::remove);
    EXPECT_EQ(manager.store().history.at(1).action, Action::disable);
}

// A file the install created holding the entries of two installs stays
// with the first removal, and its record with it; it goes with the second,
// switched off or not.
TEST_P(McpInstallTest, AFileTheInstallCreatedGoesWithTheLastEntryInIt)
{
    auto agent = m_workspace.agent(GetParam().agent);
    for (bool switched_off : { false, true }) {
        SCOPED_TRACE(switched_off ? "switched off" : "enabled");
        auto manager = m_workspace.load();
        QUV_ASSERT_OK_AND_ASSIGN(auto first, install(manager, testing::mcp_item(), agent.id));
        QUV_ASSERT_OK_AND_ASSIGN(
            auto second, install(manager, testing::mcp_item("mcp:other", "Other"), agent.id));

        QUV_ASSERT_OK(manager.remove(first.id));
        EXPECT_TRUE(std::filesystem::exists(agent.config));
        if (switched_off)
            QUV_ASSERT_OK(manager.set_enabled(second.id, false));
        QUV_ASSERT_OK(manager.remove(second.id));
        EXPECT_FALSE(std::filesystem::exists(agent.config));
    }
}

// The file the install created from a blank one is deleted by hand: the
// removal, of an install switched on or off, writes nothing and makes no
// file, and forgets the file's record, so that a later install records it
// afresh.
TEST_P(McpInstallTest, AFileTheUserDeletedStaysDeleted)
{
    auto agent = m_workspace.agent(GetParam().agent);
    for (bool switched_off : { false, true }) {
        SCOPED_TRACE(switched_off ? "switched off" : "enabled");
        testing::write_file(agent.config, "\n");
        auto manager = m_workspace.load();
        QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
        ASSERT_TRUE(created::find_file(m_workspace.state(), agent.config));
        if (switched_off)
            QUV_ASSERT_OK(manager.set_enabled(record.id, false));
        std::filesystem::remove(agent.config);

        QUV_ASSERT_OK(manager.remove(record.id));

        EXPECT_FALSE(std::filesystem::exists(agent.config));
        EXPECT_TRUE(manager.store().installed.empty());
        EXPECT_FALSE(created::find_file(m_workspace.state(), agent.config));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, McpInstallTest,
    ::testing::Values(FormatCase { "codex", "# mine\nmodel = \"o3\"\n" },
        // Node's writer leaves a lone surrogate half where it cut a string
        // inside a character.
        FormatCase { "claude", "{\n  \"theme\": \"dark\",\n  \"history\": [\"cut \\ud83d\"]\n}\n" },
        FormatCase { "omp", "{\n    \"x\": 1\n}\n" },
        FormatCase { "cursor", "{\n  \"editor\": {\"tabs\": 2}\n}\n" },
        FormatCase { "opencode", "{\n  // mine\n  \"theme\": \"dark\",\n  \"note\": \"\\udc00 cut\",\n}\n" },
        FormatCase { "antigravity", "{}\n" }, FormatCase { "gemini", "{\n  \"ui\": \"plain\"\n}\n" }),
    [](const auto& info) { return std::string(info.param.agent); });

struct UsersTextCase {
    const char* agent;
    // What the user writes into the file the install created.
    const char* text;
};

class CreatedFileTheUserWroteTest : public testing::InstallFixture,
                                    public ::testing::WithParamInterface<UsersTextCase> { };

// The user writes a map of servers of their own into the file the install
// created, and an empty one after it, which is the one the agent reads: the
// removal of the switched-off install keeps the file as the user wrote it.
TEST_P(CreatedFileTheUserWroteTest, IsKeptByTheRemoval)
{
    const auto& row = GetParam();
    m_workspace.make_present(row.agent);
    auto agent = m_workspace.agent(row.agent);
    auto manager = m_workspace.load();
    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
    QUV_ASSERT_OK(manager.set_enabled(record.id, false));
    testing::write_file(agent.config, row.text);

    QUV_ASSERT_OK(manager.remove(record.id));

    ASSERT_TRUE(std::filesystem::exists(agent.config));
    EXPECT_EQ(testing::read_file(agent.config), row.text);
    EXPECT_FALSE(created::find_file(m_workspace.state(), agent.config));
}

INSTANTIATE_TEST_SUITE_P(RepeatedMaps, CreatedFileTheUserWroteTest,
    ::testing::Values(
        UsersTextCase { "cursor",
            "{\"mcpServers\": {\"mine\": {\"url\": \"https://mine.test\"}}, \"mcpServers\": {}}\n" },
        UsersTextCase { "opencode",
            "{\"mcp\": {\"mine\": {\"type\": \"local\", \"command\": [\"x\"]}}, \"mcp\": {}}\n" }),
    [](const auto& info) { return std::string(info.param.agent); });

struct SwitchedOffMapCase {
    const char* label;
    const char* before;
    // The agent's file as the agent writes it while the install is off.
    const char* while_off;
};

class MapWhileSwitchedOffTest : public testing::InstallFixture,
                                public ::testing::WithParamInterface<SwitchedOffMapCase> { };

// The agent makes or drops its MCP map while the install is off: the
// switch-on tells anew whether the map is the install's own, and the removal
// (after a restart) leaves the file as the agent wrote it.
TEST_P(MapWhileSwitchedOffTest, TheRemovalLeavesTheFileAsTheAgentWroteIt)
{
    const auto& row = GetParam();
    m_workspace.make_present("gemini");
    auto agent = m_workspace.agent("gemini");
    testing::write_file(agent.config, row.before);
    auto manager = m_workspace.load();
    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
    QUV_ASSERT_OK(manager.set_enabled(record.id, false));
    testing::write_file(agent.config, row.while_off);
    QUV_ASSERT_OK(manager.set_enabled(record.id, true));

    auto restarted = m_workspace.load();
    QUV_ASSERT_OK(restarted.remove(record.id));

    EXPECT_EQ(testing::read_file(agent.config), row.while_off);
}

INSTANTIATE_TEST_SUITE_P(Gemini, MapWhileSwitchedOffTest,
    ::testing::Values(SwitchedOffMapCase { "the_agent_makes_a_map", "{\n  \"theme\": \"dark\"\n}\n",
                          "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {},\n  \"ui\": \"plain\"\n}\n" },
        SwitchedOffMapCase { "the_agent_drops_its_map",
            "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {}\n}\n", "{\n  \"theme\": \"dark\"\n}\n" }),
    [](const auto& info) { return std::string(info.param.label); });

struct UnreadableCase {
    const char* agent;
    const char* text;
    // What is wrong in the file, as the health view says it.
    const char* reason;
};

class McpUnreadableConfigTest : public testing::InstallFixture,
                                public ::testing::WithParamInterface<UnreadableCase> { };

// The failure names the file and what is wrong in it, in the words the agent's
// health shows, and leaves the file as it was.
TEST_P(McpUnreadableConfigTest, TheFailureNamesTheFileAndWhatIsWrongInIt)
{
    const auto& row = GetParam();
    m_workspace.make_present(row.agent);
    auto agent = m_workspace.agent(row.agent);
    testing::write_file(agent.config, row.text);
    auto manager = m_workspace.load();

    auto installed = install(manager, testing::mcp_item(), agent.id);

    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error(),
        agent.config.string() + " ayar dosyası okunamıyor (" + row.reason
            + "). Dosyayı düzeltip tekrar dene.");
    EXPECT_EQ(read_config(agent).error, row.reason);
    EXPECT_EQ(testing::read_file(agent.config), row.text);
}

INSTANTIATE_TEST_SUITE_P(Files, McpUnreadableConfigTest,
    ::testing::Values(UnreadableCase { "cursor", "{\n  // my servers\n  \"mcpServers\": {}\n}\n",
                          "JSON: comments are not allowed at line 2 column 3" },
        UnreadableCase { "omp", "[1, 2]\n", "The configuration is not an object." },
        UnreadableCase {
            "claude", "\xEF\xBB\xBF{}\n", "JSON: unexpected byte order mark at line 1 column 1" },
        UnreadableCase { "gemini", "{\"ui\": \"\xff\"}\n", "The configuration is not UTF-8 text." },
        UnreadableCase { "opencode", "{ // \xff\n}\n", "The configuration is not UTF-8 text." },
        UnreadableCase { "opencode", "{ \"mcp\": ", "JSONC: EOF while parsing a value at line 1 column 10" },
        UnreadableCase { "codex", "[mcp_servers\n",
            "TOML: Error while parsing table header: expected ']', saw '\\n' at line 1 column 13" }),
    [](const auto& info) { return std::string(info.param.agent) + "_" + std::to_string(info.index); });

struct ModeCase {
    FormatCase file;
    std::filesystem::perms mode;
};

class AgentFileModeTest : public testing::InstallFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    void SetUp() override { m_workspace.make_present(GetParam().file.agent); }

    std::filesystem::perms mode_of(const std::filesystem::path& path) const
    {
        return std::filesystem::status(path).permissions();
    }
};

// The agent's file is the user's: its mode stays through every change of
// ours, and the removal gives its bytes back.
TEST_P(AgentFileModeTest, TheConfigurationKeepsItsModeThroughInstallRepairAndRemoval)
{
    auto [file, mode] = GetParam();
    auto agent = m_workspace.agent(file.agent);
    testing::write_file(agent.config, file.existing);
    std::filesystem::permissions(agent.config, mode);
    auto manager = m_workspace.load();

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
    EXPECT_EQ(mode_of(agent.config), mode) << "after the install";

    // The user takes the entry out by hand, and the repair puts it back.
    testing::write_file(agent.config, file.existing);
    QUV_ASSERT_OK_AND_ASSIGN(auto repaired,
        manager.repair_checked(record.id, testing::mcp_item(), std::nullopt, recorder(), m_endpoints));
    EXPECT_NE(testing::read_file(agent.config).find(*repaired.key), std::string::npos);
    EXPECT_EQ(mode_of(agent.config), mode) << "after the repair";

    QUV_ASSERT_OK(manager.remove(repaired.id));
    EXPECT_EQ(testing::read_file(agent.config), file.existing);
    EXPECT_EQ(mode_of(agent.config), mode) << "after the removal";
}

std::vector<ModeCase> mode_cases()
{
    std::vector<ModeCase> cases;
    for (const auto& file : { FormatCase { "codex", "# mine\nmodel = \"o3\"\n" },
             FormatCase { "claude", "{\n  \"theme\": \"dark\"\n}\n" },
             FormatCase { "gemini", "{\n  \"ui\": \"plain\"\n}\n" } }) {
        for (auto mode : { std::filesystem::perms(0644), std::filesystem::perms(0640) })
            cases.push_back({ file, mode });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    TheAgentsFiles, AgentFileModeTest, ::testing::ValuesIn(mode_cases()), [](const auto& info) {
        return std::string(info.param.file.agent) + "_"
            + (info.param.mode == std::filesystem::perms(0644) ? "0644" : "0640");
    });

using LargeAgentFileTest = testing::InstallFixture;

// Claude Code's settings grow with its project history to tens of megabytes;
// the install adds its entry and keeps every other byte, the backup holds
// the file as it was, and the removal gives back the very same bytes.
TEST_F(LargeAgentFileTest, InstallAndRemovalKeepEveryOtherByte)
{
    auto agent = m_workspace.agent("claude");
    fakes::write_claude_history(agent.config, std::size_t(4) << 20);
    auto before = testing::read_file(agent.config);
    auto manager = m_workspace.load();

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
    EXPECT_TRUE(record.created_map);
    auto after = testing::read_file(agent.config);
    testing::expect_only_insertions(before, after, *record.key);
    auto expected = nlohmann::json::parse(before);
    expected["mcpServers"][*record.key] = *record.config;
    EXPECT_EQ(nlohmann::json::parse(after), expected);
    std::filesystem::directory_iterator backups(m_workspace.state() / "backups");
    ASSERT_NE(backups, std::filesystem::directory_iterator());
    EXPECT_TRUE(testing::read_file(backups->path()) == before);

    QUV_ASSERT_OK(manager.remove(record.id));
    EXPECT_TRUE(testing::read_file(agent.config) == before);
}

// Writes a JSON object of exactly `size` bytes, a long string padding it,
// and then the `members` given as text.
void write_json_of_size(const std::filesystem::path& path, std::size_t size, std::string_view members = "")
{
    std::ofstream out(path, std::ios::binary);
    std::string_view head = "{\"history\": \"";
    std::string_view tail = "\"";
    out << head;
    const std::string block(std::size_t(1) << 20, 'a');
    for (auto left = size - head.size() - tail.size() - members.size() - 1; left > 0;) {
        auto count = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(count));
        left -= count;
    }
    out << tail << members << "}";
}

// The record's entry as it stands in a Claude Code file.
std::string claude_member(const Installed& record)
{
    return ", \"mcpServers\": {" + nlohmann::json(*record.key).dump() + ": " + record.config->dump() + "}";
}

// A removal never grows the file: neither that of an install whose entry
// stands in a file at the read cap, nor that of a switched-off install whose
// file grew to the cap meanwhile, where putting the entry back first would
// take the file past it.
TEST_F(LargeAgentFileTest, ARemovalAtTheReadCapIsNeverRefused)
{
    auto agent = m_workspace.agent("claude");
    for (bool switched_off : { false, true }) {
        testing::write_file(agent.config, "{}\n");
        auto manager = m_workspace.load();
        QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));
        if (switched_off)
            QUV_ASSERT_OK(manager.set_enabled(record.id, false));
        // The agent grows its file to the cap.
        write_json_of_size(agent.config, read_cap, switched_off ? "" : claude_member(record));

        SCOPED_TRACE(switched_off ? "switched off" : "enabled");
        QUV_ASSERT_OK(manager.remove(record.id));
        EXPECT_TRUE(manager.store().installed.empty());
        auto size = std::filesystem::file_size(agent.config);
        EXPECT_EQ(size, switched_off ? read_cap : read_cap - claude_member(record).size());
    }
}

// A file at the read cap takes no entry: the entry would take it past the
// cap, where its own removal and the health view could not read it.
TEST_F(LargeAgentFileTest, AFileAtTheReadCapRefusesTheInstallAndStaysUntouched)
{
    auto agent = m_workspace.agent("claude");
    write_json_of_size(agent.config, read_cap);
    auto manager = m_workspace.load();

    QUV_ASSERT_ERROR(install(manager, testing::mcp_item(), agent.id),
        agent.config.string()
            + " ayar dosyası bu değişiklikle 268435456 baytı aşardı ve QUV skills onu bir daha okuyamazdı. "
              "Dosyaya dokunulmadı.");
    EXPECT_EQ(std::filesystem::file_size(agent.config), read_cap);
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(m_workspace.state() / "backups"));
}

using McpKeyTest = testing::InstallFixture;

struct UnrecordedCase {
    const char* agent;
    // A file whose entry under the install's own key no record holds (`{}`
    // stands for the key), and an entry of the user's.
    const char* text;
    const char* users_entry;
};

class UnrecordedEntryTest : public testing::InstallFixture,
                            public ::testing::WithParamInterface<UnrecordedCase> { };

// An entry under the install's own key that no record holds (its record was
// lost, or another program changed it) is taken over by the next install of
// the item: the backup keeps the file as it was, and the install's removal
// takes the entry out again, the user's own entries staying.
TEST_P(UnrecordedEntryTest, TheNextInstallTakesItOverWithABackup)
{
    const auto& row = GetParam();
    m_workspace.make_present(row.agent);
    auto agent = m_workspace.agent(row.agent);
    auto key = install::mcp_entry_key("mcp:demo");
    auto before = fmt::format(fmt::runtime(row.text), key);
    testing::write_file(agent.config, before);
    auto manager = m_workspace.load();

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, testing::mcp_item(), agent.id));

    EXPECT_FALSE(record.created_map);
    EXPECT_EQ(health::check_record(record, agent, read_config(agent)).status, "ok");
    std::filesystem::directory_iterator backups(m_workspace.state() / "backups");
    ASSERT_NE(backups, std::filesystem::directory_iterator());
    EXPECT_EQ(testing::read_file(backups->path()), before);
    QUV_ASSERT_OK(manager.remove(record.id));
    auto config = read_config(agent);
    EXPECT_FALSE(find_server(config, agent, key));
    EXPECT_TRUE(find_server(config, agent, row.users_entry));
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, UnrecordedEntryTest,
    ::testing::Values(UnrecordedCase { "cursor",
                          "{{\"mcpServers\": {{\"{}\": {{\"url\": \"https://mine.test\"}},\n"
                          "  \"mine\": {{\"command\": \"x\"}}}}}}\n",
                          "mine" },
        UnrecordedCase { "codex",
            "# mine\n"
            "[mcp_servers.{}]\nurl = \"https://mine.test\"\nenv = {{ K = \"v\" }}\n\n"
            "[mcp_servers.mine]\ncommand = \"x\"\nargs = []\n",
            "mine" },
        UnrecordedCase { "opencode",
            "{{\n  // mine\n  \"mcp\": {{\n"
            "    \"{}\": {{\"type\": \"remote\", \"url\": \"https://mine.test\", \"enabled\": false}},\n"
            "    \"git\": {{\"type\": \"local\", \"command\": [\"uvx\", \"g\"]}},\n  }},\n}}\n",
            "git" }),
    [](const auto& info) { return std::string(info.param.agent); });

TEST_F(McpKeyTest, TheEntryNameIsTheSameForEveryAgent)
{
    EXPECT_EQ(install::mcp_entry_key("mcp:demo"), install::mcp_entry_key("mcp:demo"));
    EXPECT_EQ(install::mcp_entry_key("mcp:demo").size(), 20u);
    EXPECT_NE(install::mcp_entry_key("mcp:demo"), install::mcp_entry_key("mcp:other"));
}

} // namespace
} // namespace quv::core
