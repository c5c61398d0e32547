// Appending and removing a member must be exact inverses for every layout a
// person or a tool writes.

#include <gtest/gtest.h>

#include "core/config_edit/json_edit.h"
#include "support/result_assertions.h"

namespace quv::core::config_edit {
namespace {

// `path` leads from the root to the object that gains the member, so an empty one means the root
// itself. `after` is the exact text expected, and `before` must come back when the member is
// removed.
struct Layout {
    const char* label;
    std::string before;
    std::vector<std::string> path;
    std::string after;
};

class JsonAppendRemove : public ::testing::TestWithParam<Layout> { };

// Ordered, with "b" ahead of "a", so the expected texts also show that the given key order is
// written. A plain nlohmann::json would sort the keys and put "a" first.
const nlohmann::ordered_json value = { { "b", 1 }, { "a", { 2 } } };

TEST_P(JsonAppendRemove, AreInverses)
{
    const auto& c = GetParam();
    QUV_ASSERT_OK_AND_ASSIGN(auto document, JsonDocument::parse(c.before, JsonDialect::with_comments));
    QUV_ASSERT_OK_AND_ASSIGN(
        auto added, append_json_member(document, c.path, "n", value).map(&SplicedText::str));
    EXPECT_EQ(added, c.after);
    // The second parse is needed because removal works on offsets, and those of `document`
    // describe the text before the member went in.
    QUV_ASSERT_OK_AND_ASSIGN(auto again, JsonDocument::parse(added, JsonDialect::with_comments));
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, remove_json_member(again, c.path, "n").map(&SplicedText::str));
    EXPECT_EQ(removed, c.before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, JsonAppendRemove,
    ::testing::Values(Layout { "EmptyInline", "{}", {},
                          "{\n  \"n\": {\n    \"b\": 1,\n    \"a\": [\n      2\n    ]\n  }\n}" },
        Layout { "OneLine", "{\"x\": 1}", {}, "{\"x\": 1, \"n\": {\"b\":1,\"a\":[2]}}" },
        Layout { "OneLineTrailingComma", "{\"x\": 1,}", {}, "{\"x\": 1, \"n\": {\"b\":1,\"a\":[2]},}" },
        Layout { "OwnLines", "{\n  \"x\": 1\n}", {},
            "{\n  \"x\": 1,\n  \"n\": {\n    \"b\": 1,\n    \"a\": [\n      2\n    ]\n  }\n}" },
        Layout { "OwnLinesTrailingCommaAndComment", "{\n\t\"x\": 1, // one\n}\n", {},
            "{\n\t\"x\": 1, // one\n\t\"n\": {\n\t\t\"b\": 1,\n\t\t\"a\": [\n\t\t\t2\n\t\t]\n\t},\n}\n" },
        Layout { "CommentAfterLastMember", "{\n  \"x\": 1 /* one */\n}", {},
            "{\n  \"x\": 1, /* one */\n  \"n\": {\n    \"b\": 1,\n    \"a\": [\n      2\n    ]\n  }\n}" },
        Layout { "ClosingBraceOnOwnLineWithComment", "{\n  \"m\": {\n    // none yet\n  }\n}", { "m" },
            "{\n  \"m\": {\n    // none yet\n    \"n\": {\n      \"b\": 1,\n      \"a\": [\n        2\n      "
            "]\n    }\n  }\n}" },
        Layout { "CommentInsideInlineEmpty", "{\"m\": {/* c */}}", { "m" },
            "{\"m\": {/* c */ \"n\": {\"b\":1,\"a\":[2]}}}" },
        Layout { "Crlf", "{\r\n  \"x\": 1\r\n}\r\n", {},
            "{\r\n  \"x\": 1,\r\n  \"n\": {\r\n    \"b\": 1,\r\n    \"a\": [\r\n      2\r\n    ]\r\n  "
            "}\r\n}\r\n" }),
    [](const auto& info) { return std::string(info.param.label); });

// On a line of its own the member goes with its whole line, including the comment `// x` behind
// it. Inline, only `"n": 2, ` goes, so one comma still separates "a" from "c".
TEST(JsonRemove, MiddleMemberTakesItsLineOrItsComma)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto lines,
        JsonDocument::parse("{\n  \"a\": 1,\n  \"n\": 2, // x\n  \"c\": 3\n}", JsonDialect::with_comments));
    QUV_ASSERT_OK_AND_ASSIGN(auto text, remove_json_member(lines, {}, "n").map(&SplicedText::str));
    EXPECT_EQ(text, "{\n  \"a\": 1,\n  \"c\": 3\n}");
    QUV_ASSERT_OK_AND_ASSIGN(
        auto inline_list, JsonDocument::parse("{\"a\": 1, \"n\": 2, \"c\": 3}", JsonDialect::strict));
    QUV_ASSERT_OK_AND_ASSIGN(auto text2, remove_json_member(inline_list, {}, "n").map(&SplicedText::str));
    EXPECT_EQ(text2, "{\"a\": 1, \"c\": 3}");
}

// Empty objects written across lines or with inner spaces come back as "{}".
TEST(JsonRemove, OnlyMemberLeavesACompactEmptyObject)
{
    for (std::string before : { "{ }", "{\n}" }) {
        QUV_ASSERT_OK_AND_ASSIGN(auto document, JsonDocument::parse(before, JsonDialect::strict));
        QUV_ASSERT_OK_AND_ASSIGN(auto added, append_json_member(document, {}, "n", 1).map(&SplicedText::str));
        QUV_ASSERT_OK_AND_ASSIGN(auto again, JsonDocument::parse(added, JsonDialect::strict));
        QUV_ASSERT_OK_AND_ASSIGN(auto removed, remove_json_member(again, {}, "n").map(&SplicedText::str));
        // Compared with the literal and not with `before`: the space or line break between the
        // braces is not restored.
        EXPECT_EQ(removed, "{}");
    }
}

// An array at the path counts as no object, and a key that is absent is an error, not an edit that
// changes nothing.
TEST(JsonEdit, MissingPathIsAnError)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto document, JsonDocument::parse("{\"a\": []}", JsonDialect::strict));
    QUV_ASSERT_ERROR(append_json_member(document, { "a" }, "n", 1), "no object at `a`");
    QUV_ASSERT_ERROR(remove_json_member(document, {}, "n"), "no member `n`");
}

} // namespace
} // namespace quv::core::config_edit
