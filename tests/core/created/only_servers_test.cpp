/*
 * Checks the test of whether a config text holds nothing besides an agent's server map. Each text
 * is put to `only_servers` twice for the agent of its format, once with servers refused and once
 * with them permitted. Blank texts and empty maps pass both times, while other keys, comments and
 * malformed text fail both times.
 */
#include <gtest/gtest.h>

#include "core/created/registry.h"
#include "core/mcp/edit_support.h"

namespace quv::core::created {
namespace {

// A text that passes with servers refused must pass with them allowed too, so no row has `strict`
// true and `lenient` false.
struct Case {
    const char* format;
    const char* text;
    bool strict; // servers not allowed
    bool lenient; // servers allowed
};

class OnlyServers : public ::testing::TestWithParam<Case> { };

TEST_P(OnlyServers, Answers)
{
    auto agent = core::testing::agent_for(GetParam().format);
    // The text is added to the message because the cases have no names and gtest would report only
    // their index.
    EXPECT_EQ(only_servers(agent, GetParam().text, Servers::not_allowed), GetParam().strict)
        << GetParam().text;
    EXPECT_EQ(only_servers(agent, GetParam().text, Servers::allowed), GetParam().lenient) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, OnlyServers,
    ::testing::Values(Case { "json", "", true, true }, Case { "json", " \n", true, true },
        Case { "json", "{}", true, true }, Case { "json", R"({"mcpServers": {}})", true, true },
        Case { "json", R"({"mcpServers": {"a": {"url": "u"}}})", false, true },
        Case { "json", R"({"mcpServers": {}, "theme": "dark"})", false, false },
        Case { "json", "[]", false, false }, Case { "json", R"({"mcpServers": []})", false, false },
        // A repeated map is content the agent's reader never shows: only the
        // last one counts there.
        Case { "json", R"({"mcpServers": {"mine": {"url": "u"}}, "mcpServers": {}})", false, false },
        Case { "json", R"({"mcpServers": {}, "mcpServers": {}})", false, false },
        Case { "cursor", "{// c\n}", false, false }, Case { "json", "{", false, false },
        Case { "toml", "[mcp_servers]\n", true, true },
        Case { "toml", "[mcp_servers.a]\nurl = \"u\"\n", false, true },
        Case { "toml", "# mine\n[mcp_servers]\n", false, false }, Case { "toml", "  # mine\n", false, false },
        Case { "toml", "x = 1\n[mcp_servers]\n", false, false },
        Case { "toml", "mcp_servers = 1\n", false, false }, Case { "toml", "[mcp_servers\n", false, false },
        Case { "opencode", R"({"mcp": {}})", true, true },
        Case { "opencode", R"({"mcp": {"servers": {}}})", true, true },
        Case { "opencode", R"({"mcp": {"a": {"type": "local"}}})", false, true },
        Case { "opencode", R"({"mcp": {"a": 1}})", false, false },
        Case { "opencode", "{\"mcp\": {}} // note", false, false },
        Case { "opencode", "{\"mcp\": {\"a\": {\"url\": \"https://x//y\"}}}", false, true },
        Case { "opencode", "{\"mcp\": {}, \"x\": 1}", false, false },
        Case { "opencode", R"({"mcp": {"mine": {"type": "local"}}, "mcp": {}})", false, false },
        Case { "opencode", R"({"mcp": {"servers": {"a": {}}, "servers": {}}})", false, true }));

} // namespace
} // namespace quv::core::created
