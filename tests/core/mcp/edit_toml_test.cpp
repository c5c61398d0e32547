/*
 * Checks adding and removing one server in TOML config text, again by comparing whole strings. The
 * same map can be written as section headers, as an inline table or with dotted keys, and the
 * tests pin down that an edit follows the form it finds and leaves unrelated lines alone. Each
 * test feeds text through the local edit helper or the shared round trip, and the map flag decides
 * what remains once the last server is gone.
 */
#include <gtest/gtest.h>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"
#include "support/result_assertions.h"

namespace quv::core::edit_toml_test {
namespace {

using nlohmann::json;
using testing::agent_for;

// nlohmann::json sorts object keys, so "args" comes before "command" in local_entry. The expected
// TOML has command first, so the output order does not follow the JSON order.
const json remote_entry = { { "url", "https://a.example/mcp" } };
const json local_entry = { { "command", "npx" }, { "args", { "-y", "pkg" } } };

// The name is a parameter here because quoting depends on it; the other defaults suit the common
// remote case.
Result<std::string> edit(std::string_view text, McpEdit edit, EmptyMap empty_map = EmptyMap::keep,
    const json& entry = remote_entry, std::string_view name = "a")
{
    return edit_mcp_config(text, agent_for("toml"), name, entry, edit, empty_map);
}

// With nothing before it the section starts at the first byte, with no blank line above. Removing
// it with drop gives an empty text again.
TEST(EditToml, EmptyFileGetsOneSection)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto text, edit("", McpEdit::add, EmptyMap::drop, local_entry));
    EXPECT_EQ(text, "[mcp_servers.a]\ncommand = \"npx\"\nargs = [\"-y\", \"pkg\"]\n");
    QUV_ASSERT_OK_AND_ASSIGN(auto dropped, edit(text, McpEdit::remove, EmptyMap::drop, local_entry));
    EXPECT_EQ(dropped, "");
}

// The last section of the map is the nested [mcp_servers.b.env], so the new one goes after that
// and not right after [mcp_servers.b]. The comment stays next to [profiles.x], which it describes.
// Add puts a blank line above the new header, and removal must take that line away too or the
// bytes would differ.
TEST(EditToml, SectionGoesAfterTheLastServerSection)
{
    std::string before = "model = \"o3\"\n"
                         "\n"
                         "[mcp_servers.b]\n"
                         "url = \"https://b.example\"\n"
                         "\n"
                         "[mcp_servers.b.env]\n"
                         "TOKEN = \"t\"\n"
                         "# comment about profiles\n"
                         "[profiles.x]\n"
                         "model = \"o4\"\n";
    testing::expect_round_trip("toml", before,
        "model = \"o3\"\n"
        "\n"
        "[mcp_servers.b]\n"
        "url = \"https://b.example\"\n"
        "\n"
        "[mcp_servers.b.env]\n"
        "TOKEN = \"t\"\n"
        "\n"
        "[mcp_servers.a]\n"
        "url = \"https://a.example/mcp\"\n"
        "# comment about profiles\n"
        "[profiles.x]\n"
        "model = \"o4\"\n",
        remote_entry, EmptyMap::keep);
}

// A bare TOML key cannot hold a space, and an unquoted dot would split the name into nested
// tables, so the name is quoted as one key. In the value the quote and the backslash are escaped,
// while the non-ASCII letter is written as it is.
TEST(EditToml, QuotedNamesAndEscapes)
{
    json entry = { { "url", "https://a.example/\"q\"\\ü" } };
    QUV_ASSERT_OK_AND_ASSIGN(auto text, edit("", McpEdit::add, EmptyMap::drop, entry, "my server.v2"));
    EXPECT_EQ(text, "[mcp_servers.\"my server.v2\"]\nurl = \"https://a.example/\\\"q\\\"\\\\ü\"\n");
    QUV_ASSERT_OK_AND_ASSIGN(
        auto dropped, edit(text, McpEdit::remove, EmptyMap::drop, entry, "my server.v2"));
    EXPECT_EQ(dropped, "");
}

// Keep puts a bare [mcp_servers] header where the section stood. Drop removes the section with one
// of the two blank lines around it, so a single blank line still separates the neighbours.
TEST(EditToml, RemovingTheOnlyServerKeepsAnEmptyMapWhenAsked)
{
    std::string text = "model = \"o3\"\n\n[mcp_servers.a]\nurl = \"https://a.example/mcp\"\n\n[tui]\nx = 1\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto kept, edit(text, McpEdit::remove, EmptyMap::keep));
    EXPECT_EQ(kept, "model = \"o3\"\n\n[mcp_servers]\n\n[tui]\nx = 1\n");
    QUV_ASSERT_OK_AND_ASSIGN(auto dropped, edit(text, McpEdit::remove, EmptyMap::drop));
    EXPECT_EQ(dropped, "model = \"o3\"\n\n[tui]\nx = 1\n");
}

TEST(EditToml, InlineMapEditsStayInline)
{
    std::string before = "mcp_servers = { b = { url = \"https://b.example\" } }\n";
    testing::expect_round_trip("toml", before,
        "mcp_servers = { b = { url = \"https://b.example\" }, a = { url = \"https://a.example/mcp\" } }\n",
        remote_entry, EmptyMap::keep);

    // The first entry of an empty inline map gets no comma before it, unlike the one added after
    // "b" above.
    QUV_ASSERT_OK_AND_ASSIGN(auto into_empty, edit("mcp_servers = {}\n", McpEdit::add));
    EXPECT_EQ(into_empty, "mcp_servers = { a = { url = \"https://a.example/mcp\" } }\n");
    QUV_ASSERT_OK_AND_ASSIGN(auto emptied, edit(into_empty, McpEdit::remove));
    EXPECT_EQ(emptied, "mcp_servers = {}\n");
    // The map was the only key, so dropping it removes its whole line and leaves an empty text.
    QUV_ASSERT_OK_AND_ASSIGN(auto dropped, edit(into_empty, McpEdit::remove, EmptyMap::drop));
    EXPECT_EQ(dropped, "");

    // Space inside an empty inline map is not kept.
    QUV_ASSERT_OK_AND_ASSIGN(auto spaced, edit("mcp_servers = {  }\n", McpEdit::add));
    EXPECT_EQ(spaced, into_empty);
}

// Dotted keys can scatter one entry over the file, so removal has to collect each line of it and
// step over "y = 2" in between. The comment behind the first key goes with its line. With keep,
// the empty map takes the place of the first removed line.
TEST(EditToml, EntriesWrittenWithDottedKeysOrInlineTablesAreRemovedWhole)
{
    std::string dotted = "x = 1\nmcp_servers.a.command = \"npx\" # set by hand\n"
                         "y = 2\nmcp_servers.a.args = [\"-y\", \"pkg\"]\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto kept, edit(dotted, McpEdit::remove, EmptyMap::keep, local_entry));
    EXPECT_EQ(kept, "x = 1\nmcp_servers = {}\ny = 2\n");
    QUV_ASSERT_OK_AND_ASSIGN(auto dropped, edit(dotted, McpEdit::remove, EmptyMap::drop, local_entry));
    EXPECT_EQ(dropped, "x = 1\ny = 2\n");

    // Here the entry is one line inside the section. "b" is still in the map, so the map flag has
    // nothing to decide.
    std::string in_section
        = "[mcp_servers]\nb = { url = \"https://b\" }\na = { url = \"https://a.example/mcp\" }\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, edit(in_section, McpEdit::remove));
    EXPECT_EQ(removed, "[mcp_servers]\nb = { url = \"https://b\" }\n");
}

// New lines use the CRLF found in the text. As the text has no final line break, one is added
// after "# end" to make room, and the new last line ends without one. Removal can then restore the
// original bytes.
TEST(EditToml, CrlfAndMissingFinalLineBreakSurvive)
{
    std::string before = "model = \"o3\"\r\n# end";
    testing::expect_round_trip("toml", before,
        "model = \"o3\"\r\n# end\r\n\r\n[mcp_servers.a]\r\nurl = \"https://a.example/mcp\"", remote_entry,
        EmptyMap::drop);
}

// Removal compares strings by value, but takes a non-string argument as matching another
// non-string: 3 in the text pairs with true in the record, and the edit succeeds.
TEST(EditToml, NonStringArgumentsPairWithNonStrings)
{
    json entry = { { "command", "npx" }, { "args", { "-y", 3 } } };
    QUV_ASSERT_OK_AND_ASSIGN(auto text, edit("", McpEdit::add, EmptyMap::drop, entry));
    EXPECT_EQ(text, "[mcp_servers.a]\ncommand = \"npx\"\nargs = [\"-y\", 3]\n");
    json other = { { "command", "npx" }, { "args", { "-y", true } } };
    QUV_ASSERT_OK(edit(text, McpEdit::remove, EmptyMap::drop, other));
}

} // namespace
} // namespace quv::core::edit_toml_test
