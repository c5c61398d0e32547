#include <gtest/gtest.h>

#include "core/config_edit/json_document.h"
#include "support/result_assertions.h"

namespace quv::core::config_edit {
namespace {

TEST(JsonDocument, ReadsValuesWithEscapesAndRepeatedKeys)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto document,
        JsonDocument::parse(
            R"({"a": "\u00e9\ud83d\ude00\n\/", "b": [1, -2.5e3, true, null], "a": 2})", JsonDialect::strict));
    EXPECT_EQ(document.value(), nlohmann::json::parse(R"({"a": 2, "b": [1, -2.5e3, true, null]})"));
    const auto& root = document.root();
    ASSERT_EQ(root.members.size(), 3u);
    EXPECT_EQ(root.members[0].key, "a");
    EXPECT_EQ(document.value_of(root.member_value(0)), "\u00e9\U0001F600\n/");
    EXPECT_EQ(root.find_member("a"), 2u);
    EXPECT_EQ(document.text().substr(
                  root.member_value(1).begin, root.member_value(1).end - root.member_value(1).begin),
        "[1, -2.5e3, true, null]");
}

TEST(JsonDocument, CommentsAndTrailingCommasOnlyWhenAllowed)
{
    std::string text = "// head\n{\"a\": [1, 2,], /* b */ \"c\": {},}\n";
    QUV_ASSERT_OK_AND_ASSIGN(auto document, JsonDocument::parse(text, JsonDialect::with_comments));
    EXPECT_EQ(document.value(), nlohmann::json::parse(R"({"a": [1, 2], "c": {}})"));
    EXPECT_TRUE(document.root().members[1].comma.has_value());
    QUV_ASSERT_ERROR(
        JsonDocument::parse(text, JsonDialect::strict), "comments are not allowed at line 1 column 1");
}

struct Bad {
    const char* text;
    const char* error;
};

class JsonDocumentErrors : public ::testing::TestWithParam<Bad> { };

TEST_P(JsonDocumentErrors, Describe)
{
    QUV_ASSERT_ERROR(JsonDocument::parse(GetParam().text, JsonDialect::with_comments), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonDocumentErrors,
    ::testing::Values(Bad { "", "EOF while parsing a value at line 1 column 1" },
        Bad { "{\"a\" 1}", "expected `:` at line 1 column 6" },
        Bad { "{a: 1}", "key must be a string at line 1 column 2" },
        Bad { "[1 2]", "expected `,` or `]` at line 1 column 4" },
        Bad { "{\"a\": 1 \"b\": 2}", "expected `,` or `}` at line 1 column 9" },
        Bad { "{\"a\": 01}", "invalid number at line 1 column 9" },
        Bad { "[1.]", "invalid number at line 1 column 4" },
        Bad { "\"\\x\"", "invalid escape at line 1 column 4" },
        Bad { "\"\\ud800\"", "lone leading surrogate in hex escape at line 1 column 8" },
        Bad { "\"\\udc00\"", "lone trailing surrogate in hex escape at line 1 column 8" },
        Bad { "\"a\nb\"",
            "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3" },
        Bad { "\"\xff\"", "invalid unicode code point at line 1 column 4" },
        Bad { "[1e999]", "number out of range at line 1 column 7" },
        Bad { "{} x", "trailing characters at line 1 column 4" },
        Bad { "/* open", "unterminated block comment at line 1 column 8" },
        Bad { "tru", "expected value at line 1 column 1" }));

TEST(JsonDocument, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep(100000, '[');
    auto result = JsonDocument::parse(deep, JsonDialect::strict);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("recursion limit exceeded")) << result.error();
}

TEST(JsonDocument, ByteOrderMarkIsSkipped)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        auto document, JsonDocument::parse("\xEF\xBB\xBF{\"a\": 1}", JsonDialect::with_comments));
    EXPECT_EQ(document.root().begin, 3u);
}

} // namespace
} // namespace quv::core::config_edit
