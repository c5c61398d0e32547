/*
 * Checks adding and removing one server entry in OpenCode config text, comparing whole output
 * strings so that a shift in spacing, comments or commas shows up. An entry has two possible
 * homes: the servers map inside mcp, or mcp itself when server records already stand there. The
 * home decides whether "enabled" is written on add and demanded on removal. Most tests use the
 * local edit helper, while the byte-for-byte round trips go through the shared one.
 */
#include <gtest/gtest.h>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"
#include "support/result_assertions.h"

namespace quv::core::edit_opencode_test {
namespace {

using nlohmann::json;
using testing::agent_for;

// Neither entry carries "enabled": the editor adds it when the entry goes directly into mcp.
const json remote_entry = { { "type", "remote" }, { "url", "https://a.example/mcp" } };
const json local_entry = { { "type", "local" }, { "command", { "npx", "-y", "pkg" } } };

Result<std::string> edit(std::string_view text, McpEdit edit, EmptyMap empty_map = EmptyMap::keep,
    const json& entry = remote_entry)
{
    return edit_mcp_config(text, agent_for("opencode"), "a", entry, edit, empty_map);
}

// Drop takes away the emptied servers and mcp maps but not the root object, so the result is
// "{}\n" and not an empty text.
TEST(EditOpenCode, FreshFileGetsTheEntryUnderServers)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto text, edit("", McpEdit::add));
    EXPECT_EQ(text,
        "{\n  \"mcp\": {\n    \"servers\": {\n      \"a\": {\n        \"type\": \"remote\",\n"
        "        \"url\": \"https://a.example/mcp\"\n      }\n    }\n  }\n}\n");
    QUV_ASSERT_OK_AND_ASSIGN(auto dropped, edit(text, McpEdit::remove, EmptyMap::drop));
    EXPECT_EQ(dropped, "{}\n");
}

// "git" sits directly in mcp, so "a" goes beside it and no servers map is made. The map ends in a
// trailing comma, and the new entry gets one too.
TEST(EditOpenCode, OpenCodeLayoutTakesTheEntryDirectlyWithEnabledLast)
{
    std::string before = "{\n"
                         "  // servers\n"
                         "  \"mcp\": {\n"
                         "    \"git\": {\"type\": \"local\", \"command\": [\"uvx\", \"mcp-server-git\"]},\n"
                         "  },\n"
                         "}\n";
    testing::expect_round_trip("opencode", before,
        "{\n"
        "  // servers\n"
        "  \"mcp\": {\n"
        "    \"git\": {\"type\": \"local\", \"command\": [\"uvx\", \"mcp-server-git\"]},\n"
        "    \"a\": {\n"
        "      \"type\": \"local\",\n"
        "      \"command\": [\n"
        "        \"npx\",\n"
        "        \"-y\",\n"
        "        \"pkg\"\n"
        "      ],\n"
        "      \"enabled\": true\n"
        "    },\n"
        "  },\n"
        "}\n",
        local_entry, EmptyMap::keep);
}

// An entry directly in mcp was written with "enabled": true, so matching type and url alone do not
// prove it is unchanged.
TEST(EditOpenCode, RemovalInMcpNeedsEnabledTrue)
{
    std::string text = R"({"mcp": {"a": {"type": "remote", "url": "https://a.example/mcp"}}})";
    QUV_ASSERT_ERROR(edit(text, McpEdit::remove), "MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.");
    std::string enabled
        = R"({"mcp": {"a": {"type": "remote", "url": "https://a.example/mcp", "enabled": true}}})";
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, edit(enabled, McpEdit::remove, EmptyMap::drop));
    EXPECT_EQ(removed, "{}");
}

// The opposite home: the record has "enabled" and the text does not, yet under servers this is no
// difference.
TEST(EditOpenCode, RemovalUnderServersIgnoresEnabledOfTheRecord)
{
    json recorded = remote_entry;
    recorded["enabled"] = true;
    std::string text = R"({"mcp": {"servers": {"a": {"type": "remote", "url": "https://a.example/mcp"}}}})";
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, edit(text, McpEdit::remove, EmptyMap::keep, recorded));
    EXPECT_EQ(removed, R"({"mcp": {"servers": {}}})");
}

// Dropping works outwards and stops at the first map that still holds something: servers is empty
// and goes, mcp keeps "x" and stays.
TEST(EditOpenCode, DropRemovesServersThenMcp)
{
    std::string with_other
        = R"({"mcp": {"servers": {"a": {"type": "remote", "url": "https://a.example/mcp"}}, "x": 1}})";
    QUV_ASSERT_OK_AND_ASSIGN(auto text, edit(with_other, McpEdit::remove, EmptyMap::drop));
    EXPECT_EQ(text, R"({"mcp": {"x": 1}})");
}

// An empty mcp has no records to follow, so add creates servers. With keep that map outlives the
// entry, and the text does not return to its first form.
TEST(EditOpenCode, ExistingEmptyMcpKeepsTheServersMapWhenNotDropping)
{
    std::string before = "{\n  \"mcp\": {}\n}\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto added, edit(before, McpEdit::add));
    QUV_ASSERT_OK_AND_ASSIGN(auto kept, edit(added, McpEdit::remove, EmptyMap::keep));
    EXPECT_EQ(kept, "{\n  \"mcp\": {\n    \"servers\": {}\n  }\n}\n");
}

// The maps are written on one line, so the entry goes in compact, after the comment already inside
// servers.
TEST(EditOpenCode, CommentsAndTrailingCommasStay)
{
    std::string before = "/* a */ {\"theme\": \"x\", /* b */ \"mcp\": {\"servers\": {/* c */},}, } // d\n";
    testing::expect_round_trip("opencode", before,
        "/* a */ {\"theme\": \"x\", /* b */ \"mcp\": {\"servers\": {/* c */ \"a\": "
        "{\"type\":\"remote\",\"url\":\"https://a.example/mcp\"}},}, } // d\n",
        remote_entry, EmptyMap::keep);
}

} // namespace
} // namespace quv::core::edit_opencode_test
