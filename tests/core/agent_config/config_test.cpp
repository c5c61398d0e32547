/*
 * Checks how an agent's configuration text is read: the state or error of the parse, the number of
 * servers in it and the entry found for a name. Each case names an agent, whose format decides
 * whether the text is read as strict JSON, JSON with comments or TOML. The parsed result then goes
 * to server_maps for the count and to find_server for the lookup. A separate test checks which
 * members the parse keeps.
 */
#include <gtest/gtest.h>

#include "core/agent_config/agent_config.h"
#include "core/support/install_workspace.h"

namespace quv::core {
namespace {

struct ConfigCase {
    // Ends up in the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* agent;
    const char* text;
    ConfigRead::State state;
    // The error's start, or the number of servers.
    std::string error;
    // The total over the maps that server_maps returns, not the size of a single one.
    std::size_t servers { 0 };
    // A server name and its entry as found.
    const char* lookup { "" };
    // Compared only when lookup is not empty.
    nlohmann::json found {};
};

class ConfigTest : public ::testing::TestWithParam<ConfigCase> {
protected:
    testing::InstallWorkspace m_workspace;
};

TEST_P(ConfigTest, ReadsCountsAndFindsServers)
{
    const auto& param = GetParam();
    auto agent = m_workspace.agent(param.agent);
    auto config = parse_config(agent, param.text);
    // The parse error is printed here, so a case that should have been read shows why it wasn't.
    ASSERT_EQ(config.state, param.state) << config.error;
    if (param.state == ConfigRead::State::invalid) {
        // Only the start is compared, so a case can give just "TOML: " and leave the parser's own
        // wording open.
        EXPECT_TRUE(config.error.starts_with(param.error)) << config.error;
        return;
    }
    std::size_t count = 0;
    for (const auto& map : server_maps(config, agent))
        count += map.size();
    EXPECT_EQ(count, param.servers);
    // An empty lookup begins with the terminating null, which skips the search.
    if (*param.lookup) {
        EXPECT_EQ(find_server(config, agent, param.lookup), param.found);
    }
}

using State = ConfigRead::State;

// In opencode_servers_first the count is 3: "a" and "b" directly under "mcp" plus "a" under
// "servers", with the "servers" key itself not counted. The name "a" is in both maps and the
// nested, local one wins. In codex_summaries the number 3 is dropped from args, leaving "-y" and
// "pkg". In json_repeated_map the later "mcpServers" replaces the earlier one, so "old" is not
// counted.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigTest,
    ::testing::Values(ConfigCase { "empty_json", "claude", "", State::ok },
        ConfigCase { "empty_toml", "codex", "", State::ok },
        ConfigCase { "not_utf8", "claude", "{\"a\":\"\xff\"}", State::invalid,
            "The configuration is not UTF-8 text." },
        ConfigCase { "json_with_comment", "claude", "{ // no\n}", State::invalid, "JSON: " },
        ConfigCase { "bad_jsonc", "opencode", "{ \"mcp\": ", State::invalid, "JSONC: " },
        ConfigCase { "bad_toml", "codex", "[mcp_servers\n", State::invalid, "TOML: " },
        ConfigCase { "array", "gemini", "[1]", State::invalid, "The configuration is not an object." },
        // The agents that read strict JSON refuse a byte order mark, and so
        // does the install.
        ConfigCase { "json_byte_order_mark", "claude", "\xEF\xBB\xBF{}", State::invalid,
            "JSON: unexpected byte order mark at line 1 column 1" },
        ConfigCase {
            "jsonc_byte_order_mark", "opencode", "\xEF\xBB\xBF{\"mcp\": {\"a\": {}}}", State::ok, "", 1 },
        // Node's writer leaves a lone surrogate half where it cut a string;
        // its value is U+FFFD.
        ConfigCase { "json_lone_halves", "claude",
            R"({"projects": {"/p": "cut \ud83d"}, "mcpServers": {"s\udc00": {"url": "https://s"}}})",
            State::ok, "", 1, "s\xEF\xBF\xBD", { { "url", "https://s" } } },
        ConfigCase { "jsonc_lone_halves", "opencode",
            "{ // mine\n \"history\": \"cut \\ud83d\", \"mcp\": { \"s\\ud83d\": {\"type\": \"remote\"} } }",
            State::ok, "", 1, "s\xEF\xBF\xBD", { { "type", "remote" } } },
        ConfigCase { "opencode_servers_first", "opencode",
            "{ // mine\n \"mcp\": { \"a\": {\"type\": \"remote\"}, \"b\": {}, \"servers\": { \"a\": "
            "{\"type\": \"local\"} } },\n}",
            State::ok, "", 3, "a", { { "type", "local" } } },
        ConfigCase { "codex_summaries", "codex",
            "[mcp_servers.x]\nurl = \"https://x.example\"\nheaders = { a = \"b\" }\n[mcp_servers.y]\ncommand "
            "= \"npx\"\nargs "
            "= [\"-y\", 3, \"pkg\"]\n",
            State::ok, "", 2, "y", { { "command", "npx" }, { "args", { "-y", "pkg" } } } },
        ConfigCase { "json_servers", "cursor", "{\"mcpServers\": {\"s\": {\"url\": \"https://s\"}}}",
            State::ok, "", 1, "s", { { "url", "https://s" } } },
        ConfigCase { "json_repeated_map", "claude",
            "{\"mcpServers\": {\"old\": {}}, \"x\": 1, \"mcpServers\": {\"s\": {\"url\": \"https://s\"}}}",
            State::ok, "", 1, "s", { { "url", "https://s" } } }),
    [](const auto& info) { return std::string(info.param.name); });

// An agent's history can make its file hundreds of megabytes; the read keeps
// only the member with the servers.
TEST(ConfigRead, KeepsOnlyTheServersMember)
{
    testing::InstallWorkspace workspace;
    auto claude = parse_config(workspace.agent("claude"),
        R"({"projects": {"/p": {"history": [{"display": "x"}]}}, "mcpServers": {"s": {"url": "u"}}, "n": 1})");
    // Compares the whole document, so a leftover "projects" or "n" would fail even though the
    // servers were read correctly.
    EXPECT_EQ(claude.json, nlohmann::json::parse(R"({"mcpServers": {"s": {"url": "u"}}})"));
    // The comment and the trailing commas show that the JSONC reader drops the other members too.
    auto opencode = parse_config(
        workspace.agent("opencode"), "{\"theme\": \"dark\", // mine\n \"mcp\": {\"servers\": {}},}");
    EXPECT_EQ(opencode.json, nlohmann::json::parse(R"({"mcp": {"servers": {}}})"));
    auto without = parse_config(workspace.agent("gemini"), R"({"ui": "plain"})");
    EXPECT_EQ(without.state, ConfigRead::State::ok);
    // Without a servers member the result is an empty object, not null, and the read still
    // succeeds.
    EXPECT_EQ(without.json, nlohmann::json::object());
}

} // namespace
} // namespace quv::core
