/*
 * Pins the exact text edit_mcp_config leaves when it adds a server entry to a JSON agent file or
 * removes one. The add and remove helpers below fix the agent format, and the tests compare whole
 * texts, so a lost comma, a changed indent or a different line ending shows. A further group
 * alters the planned splices through a hook, between planning and the read-back, to show that a
 * wrong plan ends in an error and not in a text.
 */
#include <gtest/gtest.h>

#include "core/mcp/edit_formats.h"
#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using nlohmann::json;
using testing::agent_for;

const json remote_entry = { { "type", "http" }, { "url", "https://a.example/mcp" } };
const json local_entry = { { "command", "npx" }, { "args", { "-y", "pkg@1.0.0" } } };

Result<std::string> add(std::string_view text, const json& entry = remote_entry, std::string_view name = "a")
{
    return edit_mcp_config(text, agent_for("json"), name, entry, McpEdit::add, EmptyMap::keep);
}

Result<std::string> remove(
    std::string_view text, EmptyMap empty_map = EmptyMap::keep, const json& entry = remote_entry)
{
    return edit_mcp_config(text, agent_for("json"), "a", entry, McpEdit::remove, empty_map);
}

TEST(EditJson, BlankFileGetsTheMapWithTheEntry)
{
    // A file of white space alone is treated like an empty one: it is no parse error, and the old
    // blanks are not kept.
    for (std::string_view blank : { "", "  \n\t" }) {
        QUV_ASSERT_OK_AND_ASSIGN(auto text, add(blank, local_entry));
        // With no text to copy a style from, the indent is two spaces and the file ends in a
        // newline. "args" comes before "command" although local_entry names them the other way
        // round, because nlohmann::json keeps an object's keys sorted.
        EXPECT_EQ(text,
            "{\n  \"mcpServers\": {\n    \"a\": {\n      \"args\": [\n        \"-y\",\n"
            "        \"pkg@1.0.0\"\n      ],\n      \"command\": \"npx\"\n    }\n  }\n}\n");
    }
}

TEST(EditJson, AddsAfterTheLastServerKeepingEverythingElse)
{
    std::string before = "{\n"
                         "    \"theme\": \"dark\",\n"
                         "    \"mcpServers\": {\n"
                         "        \"b\": {\"url\": \"https://b.example\"}\n"
                         "    },\n"
                         "    \"z\": [1,2]\n"
                         "}\n";
    // The new entry follows the file's own step of four spaces: its name stands at eight and its
    // members at twelve. The only other change is the comma after "b"; the tight [1,2] is not laid
    // out anew.
    testing::expect_round_trip("json", before,
        "{\n"
        "    \"theme\": \"dark\",\n"
        "    \"mcpServers\": {\n"
        "        \"b\": {\"url\": \"https://b.example\"},\n"
        "        \"a\": {\n"
        "            \"type\": \"http\",\n"
        "            \"url\": \"https://a.example/mcp\"\n"
        "        }\n"
        "    },\n"
        "    \"z\": [1,2]\n"
        "}\n",
        remote_entry, EmptyMap::keep);
}

TEST(EditJson, CrlfFileKeepsCrlf)
{
    std::string before = "{\r\n  \"mcpServers\": {}\r\n}\r\n";
    // Each line break the edit brings in must be CRLF as well, or the file would end up with mixed
    // endings.
    testing::expect_round_trip("json", before,
        "{\r\n  \"mcpServers\": {\r\n    \"a\": {\r\n      \"type\": \"http\",\r\n"
        "      \"url\": \"https://a.example/mcp\"\r\n    }\r\n  }\r\n}\r\n",
        remote_entry, EmptyMap::keep);
}

TEST(EditJson, RemovingTheOnlyEntryDropsOrKeepsTheMap)
{
    std::string before = "{\n  \"theme\": \"dark\"\n}\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto added, add(before));
    // The map was not in the file before the addition, so dropping it must also take back the
    // comma put after "dark" to give the original bytes.
    QUV_ASSERT_OK_AND_ASSIGN(auto dropped, remove(added, EmptyMap::drop));
    EXPECT_EQ(dropped, before);
    QUV_ASSERT_OK_AND_ASSIGN(auto kept, remove(added, EmptyMap::keep));
    EXPECT_EQ(kept, "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {}\n}\n");
}

TEST(EditJson, DropOnTheLastMemberLeavesAnEmptyRoot)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto added, add("{}"));
    // The map is the root's only member here, so the line breaks added around it must go too,
    // leaving {} on one line.
    QUV_ASSERT_OK_AND_ASSIGN(auto dropped, remove(added, EmptyMap::drop));
    EXPECT_EQ(dropped, "{}");
}

TEST(EditJson, RepeatedMapKeyEditsTheOneReadersUse)
{
    // For a repeated key the last member counts, so the entry goes into the second map; in the
    // first, readers would not see it. The file has no line breaks to take an indent from, and the
    // entry starts at two spaces.
    std::string before = R"({"mcpServers": {"old": {}}, "mcpServers": {}})";
    QUV_ASSERT_OK_AND_ASSIGN(auto text, add(before));
    EXPECT_EQ(text,
        R"({"mcpServers": {"old": {}}, "mcpServers": {)"
        "\n  \"a\": {\n    \"type\": \"http\",\n    \"url\": \"https://a.example/mcp\"\n  }\n}}");
}

// Two members of one name: removing the one readers see would bring the
// other back, so the read-back check refuses the edit.
TEST(EditJson, RepeatedEntryIsRefusedByTheReadBack)
{
    std::string text = R"({"mcpServers": {"a": {"type": "http", "url": "https://a.example/mcp"}, )"
                       R"("a": {"type": "http", "url": "https://a.example/mcp"}}})";
    QUV_ASSERT_ERROR(remove(text, EmptyMap::keep), edit_check_failed);
}

// The writer puts U+FFFD in place of bytes that are not UTF-8: an entry
// holding such bytes would land otherwise than meant, and is refused.
TEST(EditJson, AnEntryThatIsNotUtf8IsRefusedByTheReadBack)
{
    QUV_ASSERT_ERROR(
        add("{\n  \"theme\": \"dark\"\n}\n", json { { "command", "npx \xff" } }), edit_check_failed);
}

using config_edit::SplicedText;

// A fault of the planning of an edit, as it would leave the planned text.
struct PlanningFault {
    const char* label;
    // A plain function pointer, so the lambdas in the table below must capture nothing. Each gets
    // the planned text and returns the one to use in its place.
    SplicedText (*leave)(const SplicedText& planned);
};

const PlanningFault planning_faults[] = {
    { "the edit left undone", [](const SplicedText& planned) { return SplicedText(planned.base(), {}); } },
    { "one byte more taken after the last splice",
        [](const SplicedText& planned) {
            auto splices = planned.splices();
            // Widening the last splice by one swallows a byte of the original that the edit should
            // have kept. back() needs at least one splice, so an edit that changes nothing cannot
            // go into the table of planned edits.
            ++splices.back().end;
            return SplicedText(planned.base(), std::move(splices));
        } },
};

struct PlannedEdit {
    const char* label;
    std::string text;
    McpEdit edit;
    EmptyMap empty_map;
};

// The second text keeps "b" beside the removed entry, so its map stays filled. In the third "a" is
// alone, and drop takes the whole map with it.
const PlannedEdit planned_edits[] = {
    { "an addition", R"({"theme": "dark"})", McpEdit::add, EmptyMap::keep },
    { "a removal",
        R"({"theme": "dark", "mcpServers": {"a": {"type": "http", "url": "https://a.example/mcp"}, )"
        R"("b": {"command": "x"}}})",
        McpEdit::remove, EmptyMap::keep },
    { "a removal with its map",
        R"({"theme": "dark", "mcpServers": {"a": {"type": "http", "url": "https://a.example/mcp"}}})",
        McpEdit::remove, EmptyMap::drop },
};

// Every edit, an addition or a removal, reads back the stretch its splices
// touched before its text is answered: an edit whose planning went wrong is
// refused, and so nothing of it is written.
TEST(EditJson, AFaultyPlanningIsRefusedByTheReadBack)
{
    for (const auto& planned : planned_edits) {
        // The same edit must first succeed without a fault, so that the refusals below can be put
        // down to the fault alone.
        QUV_ASSERT_OK(edit_mcp_config(
            planned.text, agent_for("json"), "a", remote_entry, planned.edit, planned.empty_map));
        for (const auto& fault : planning_faults) {
            SCOPED_TRACE(::testing::Message() << planned.label << ", " << fault.label);
            mcp_detail::set_planned_json_edit(fault.leave);
            auto edited = edit_mcp_config(
                planned.text, agent_for("json"), "a", remote_entry, planned.edit, planned.empty_map);
            // The hook stays set after the call, so it is cleared at once; otherwise the next
            // row's faultless edit would be altered too.
            mcp_detail::set_planned_json_edit({});
            EXPECT_EQ(edited, Result<std::string>(fail(edit_check_failed)));
        }
    }
}

TEST(EditJson, MemberOrderDoesNotMatterForRemoval)
{
    // The file has "url" first and remote_entry has "type" first. Entries are compared as JSON
    // values, where member order has no meaning, so this still counts as the same entry.
    std::string before = R"({"mcpServers": {"a": {"url": "https://a.example/mcp", "type": "http"}}})";
    QUV_ASSERT_OK_AND_ASSIGN(auto text, remove(before));
    EXPECT_EQ(text, R"({"mcpServers": {}})");
}

TEST(EditJson, OtherFormatsUseTheJsonEditor)
{
    for (const char* format : { "cursor", "antigravity", "json" }) {
        // A comment is not JSON, so the file is refused. The same message, down to the column, is
        // expected for all three formats.
        QUV_ASSERT_ERROR(
            edit_mcp_config("{/*x*/}", agent_for(format), "a", remote_entry, McpEdit::add, EmptyMap::keep),
            "JSON ayarı okunamadı: expected value at line 1 column 1");
    }
}

} // namespace
} // namespace quv::core
