/*
 * Checks the scan that splits TOML text into statements with key paths and byte positions, the
 * writers that quote keys and strings, and the edits that add or remove one table under a parent.
 * The edits take and return whole texts, and a fault found in the text comes back as their error.
 */
#include <gtest/gtest.h>

#include "core/config_edit/toml_edit.h"
#include "core/config_edit/toml_scan.h"
#include "support/result_assertions.h"

namespace quv::core::config_edit {
namespace {

// `[not]` stands inside a multi-line string and must not become a header. That string ends in five
// quotes: two are content and three close it.
TEST(TomlScan, FollowsStringsArraysAndInlineTables)
{
    std::string text = "a = \"\"\"x\n[not]\n\"\"\"\"\"\nb = [\n  1, # c\n  { d = '[' },\n]\n"
                       "[ t . \"q.k\" ]  # h\ne = { f = 1, g = { h = 2 } }\n[[arr]]\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto statements, scan_toml(text));
    ASSERT_EQ(statements.size(), 5u);
    EXPECT_EQ(statements[0].path, std::vector<std::string> { "a" });
    // The end lies past the line break, exactly where the next statement starts.
    EXPECT_EQ(statements[0].line_end, text.find("b = "));
    EXPECT_EQ(statements[2].kind, TomlStatement::Kind::table_header);
    EXPECT_EQ(statements[2].path, (std::vector<std::string> { "t", "q.k" }));
    const auto& inline_table = statements[3].pair.front().value.front();
    EXPECT_TRUE(inline_table.inline_table);
    ASSERT_EQ(inline_table.members.size(), 2u);
    EXPECT_EQ(inline_table.members[1].key, std::vector<std::string> { "g" });
    EXPECT_EQ(statements[4].kind, TomlStatement::Kind::array_header);
}

TEST(TomlScan, KeysAndStringsAreWrittenSafely)
{
    EXPECT_EQ(toml_key("plain-key_1"), "plain-key_1");
    EXPECT_EQ(toml_key("has space"), "\"has space\"");
    EXPECT_EQ(toml_key(""), "\"\"");
    EXPECT_EQ(toml_string("a\"b\\c\n\x01\x7f"), "\"a\\\"b\\\\c\\n\\u0001\\u007F\"");
}

TEST(TomlEdit, AddAfterTheLastSectionOfTheMap)
{
    std::string before = "[m.a]\nx = 1\n\n[other]\ny = 2\n";
    // The value is passed as finished TOML, quotes included.
    QUV_ASSERT_OK_AND_ASSIGN(auto added, add_toml_table(before, "m", "n", { { "k", "\"v\"" } }));
    EXPECT_EQ(added, "[m.a]\nx = 1\n\n[m.n]\nk = \"v\"\n\n[other]\ny = 2\n");
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, remove_toml_table(added, "m", "n"));
    EXPECT_EQ(removed, before);
}

// Leaving `[m.n.env]` behind would still define `m.n`, since a TOML header creates its parent
// tables.
TEST(TomlEdit, RemovesNestedSectionsOfTheEntryToo)
{
    std::string text = "[m.n]\nk = 1\n\n[m.n.env]\nT = \"t\"\n\n[m.o]\nk = 2\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, remove_toml_table(text, "m", "n"));
    EXPECT_EQ(removed, "[m.o]\nk = 2\n");
}

TEST(TomlEdit, Errors)
{
    QUV_ASSERT_ERROR(remove_toml_table("x = 1\n", "m", "n"), "no table `m.n`");
    QUV_ASSERT_ERROR(add_toml_table("m = 1\n", "m", "n", {}), "`m` is not a table");
    QUV_ASSERT_ERROR(add_toml_table("a = \"open\n", "m", "n", {}), "unterminated string at line 1");
}

} // namespace
} // namespace quv::core::config_edit
