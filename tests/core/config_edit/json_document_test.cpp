#include <gtest/gtest.h>

#include <optional>
#include <string>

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
    JsonDialect dialect = JsonDialect::with_comments;
};

class JsonDocumentErrors : public ::testing::TestWithParam<Bad> { };

// An outline checks the values it does not keep as closely as those it
// keeps: the same fault gives the same text at the same place.
TEST_P(JsonDocumentErrors, Describe)
{
    auto dialect = GetParam().dialect;
    QUV_ASSERT_ERROR(JsonDocument::parse(GetParam().text, dialect), GetParam().error);
    QUV_ASSERT_ERROR(JsonDocument::outline(GetParam().text, dialect, {}), GetParam().error);
    std::string nested = std::string("{\"kept\": {\"inner\": ") + GetParam().text;
    auto shifted = JsonDocument::parse(nested, dialect);
    ASSERT_FALSE(shifted.has_value());
    QUV_ASSERT_ERROR(JsonDocument::outline(nested, dialect, { "kept", "inner" }), shifted.error());
    QUV_ASSERT_ERROR(JsonDocument::outline(nested, dialect, {}), shifted.error());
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
        Bad { "\"\\ud800\\uzzzz\"", "invalid escape at line 1 column 14" },
        Bad { "\"a\nb\"",
            "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3" },
        Bad { "\"\xff\"", "invalid unicode code point at line 1 column 4" },
        // Longer than a word of the plain-text scan, which must see the bad
        // bytes at its start.
        Bad { "\"\xc3(abcdefghijklmnop\"", "invalid unicode code point at line 1 column 21" },
        Bad { "[1e999]", "number out of range at line 1 column 7" },
        Bad { "{} x", "trailing characters at line 1 column 4" },
        Bad { "/* open", "unterminated block comment at line 1 column 8" },
        Bad { "tru", "expected value at line 1 column 1" },
        Bad { "\xEF\xBB\xBF{}", "unexpected byte order mark at line 1 column 1", JsonDialect::strict },
        Bad { "[1,]", "trailing comma at line 1 column 4", JsonDialect::strict },
        Bad { "{\"a\": 1,}", "trailing comma at line 1 column 9", JsonDialect::strict },
        Bad { "{\"a\": [1, {\"b\": 2,}]}", "trailing comma at line 1 column 19", JsonDialect::strict }));

// The text of strings and the space between tokens are looked at many bytes
// at a time: whatever ends a plain run (a quote, an escape, a control
// character) and a byte outside ASCII are seen at every place in a block,
// and in an outlined value as in a kept one.
TEST(JsonDocument, SeesEveryByteOfALongString)
{
    for (std::size_t before = 0; before < 40; ++before) {
        SCOPED_TRACE(before);
        std::string lead(before, 'a');
        std::string tail(40 - before, 'b');
        struct Case {
            std::string string_body;
            std::optional<std::string> decoded; // none: refused with `error`
            std::string error;
        };
        auto column = [](std::size_t at) { return "at line 1 column " + std::to_string(at); };
        // The text read as `{"k": "<body>", "o": ["<body>"]}`, the outlined
        // one second; a fault is named in the first.
        const Case cases[] = {
            { lead + "\\n" + tail, lead + "\n" + tail, "" },
            { lead + "\\\"" + tail, lead + "\"" + tail, "" },
            { lead + "\xc3\xa9" + tail, lead + "\u00e9" + tail, "" },
            { lead + "\x1f" + tail, std::nullopt,
                "control character (\\u0000-\\u001F) found while parsing a string " + column(before + 8) },
            { lead + "\xff" + tail, std::nullopt,
                "invalid unicode code point " + column(50) },
            { lead + "\xc3" + tail, std::nullopt, "invalid unicode code point " + column(50) },
        };
        for (const auto& c : cases) {
            std::string text = "{\"k\": \"" + c.string_body + "\", \"o\": [\"" + c.string_body + "\"]}";
            for (auto dialect : { JsonDialect::strict, JsonDialect::with_comments }) {
                auto outlined = JsonDocument::outline(text, dialect, {});
                if (!c.decoded) {
                    QUV_ASSERT_ERROR(std::move(outlined), c.error);
                    continue;
                }
                QUV_ASSERT_OK_AND_ASSIGN(auto document, std::move(outlined));
                EXPECT_EQ(document.value(), (nlohmann::json { { "k", *c.decoded }, { "o", { *c.decoded } } }));
            }
        }
        // A fault in the outlined value behind a kept string that is not ASCII.
        std::string later = "{\"k\": \"" + lead + "\xc3\xa9" + tail + "\", \"o\": [\"" + lead + "\xff\"]}";
        QUV_ASSERT_ERROR(JsonDocument::outline(later, JsonDialect::strict, {}),
            "invalid unicode code point " + column(before + 62));
    }
}

// Indentation runs of any length and line endings of either kind between
// the tokens.
TEST(JsonDocument, PassesWhiteSpaceOfAnyLength)
{
    for (std::size_t width = 0; width < 20; ++width) {
        SCOPED_TRACE(width);
        std::string indent(width, ' ');
        std::string text = "{\r\n" + indent + "\"a\":" + indent + "[\n" + indent + "\t1 ,\n" + indent + "2" + indent
            + "]\n" + indent + "}" + indent + "\n";
        QUV_ASSERT_OK_AND_ASSIGN(auto document, JsonDocument::outline(text, JsonDialect::strict, {}));
        EXPECT_EQ(document.value(), nlohmann::json::parse(R"({"a": [1, 2]})"));
        auto after = text + indent + "x";
        QUV_ASSERT_ERROR(JsonDocument::parse(after, JsonDialect::strict),
            "trailing characters at line 6 column " + std::to_string(width + 1));
    }
}

TEST(JsonDocument, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep(100000, '[');
    for (const auto& result : { JsonDocument::parse(deep, JsonDialect::strict),
             JsonDocument::outline(deep, JsonDialect::strict, {}) }) {
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().starts_with("recursion limit exceeded")) << result.error();
    }
}

// The members of the root and of the objects on the path are kept; every
// other value only as its place in the text, which the document refers to
// without a copy.
TEST(JsonDocumentOutline, KeepsOnlyTheObjectsOnThePath)
{
    std::string text
        = R"({"projects": {"/p": {"history": ["a", "b"]}}, "map": {"x": {"url": "u"}, "y": [1]},)"
          R"( "s": "é", "map": {"z": {}}})";
    QUV_ASSERT_OK_AND_ASSIGN(auto document, JsonDocument::outline(text, JsonDialect::strict, { "map" }));
    EXPECT_EQ(document.text().data(), text.data());
    const auto& root = document.root();
    ASSERT_EQ(root.members.size(), 4u);
    EXPECT_FALSE(root.outlined);

    const auto& projects = root.member_value(0);
    EXPECT_EQ(projects.kind, JsonNode::Kind::object);
    EXPECT_TRUE(projects.outlined);
    EXPECT_TRUE(projects.members.empty());
    EXPECT_EQ(document.text_of(projects), R"({"/p": {"history": ["a", "b"]}})");
    EXPECT_EQ(document.value_of(projects), nlohmann::json::parse(R"({"/p": {"history": ["a", "b"]}})"));
    EXPECT_EQ(document.object_at({ "projects" }), nullptr);

    // Every member of the path's key is kept, the one readers use last.
    for (std::size_t index : { 1u, 3u }) {
        const auto& map = root.member_value(index);
        EXPECT_FALSE(map.outlined);
        EXPECT_FALSE(map.members.empty());
        EXPECT_TRUE(map.member_value(0).outlined);
    }
    ASSERT_EQ(document.object_at({ "map" }), &root.member_value(3));
    const auto& first_map = root.member_value(1);
    EXPECT_EQ(first_map.members[1].key, "y");
    EXPECT_EQ(document.value_of(first_map.member_value(0)), nlohmann::json::parse(R"({"url": "u"})"));

    const auto& string = root.member_value(2);
    EXPECT_TRUE(string.outlined);
    EXPECT_TRUE(string.decoded.empty());
    EXPECT_EQ(document.value_of(string), "é");
    EXPECT_EQ(document.value(), JsonDocument::parse(text, JsonDialect::strict)->value());
}

TEST(JsonDocumentOutline, AnotherRootKeepsNothingBelowIt)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        auto document, JsonDocument::outline("[{\"map\": {}}]", JsonDialect::strict, { "map" }));
    EXPECT_EQ(document.root().kind, JsonNode::Kind::array);
    EXPECT_TRUE(document.root().outlined);
    EXPECT_TRUE(document.root().elements.empty());
    EXPECT_EQ(document.object_at({}), nullptr);
}

struct LoneHalf {
    const char* escaped;
    const char* decoded;
};

class LoneSurrogateHalves : public ::testing::TestWithParam<LoneHalf> { };

// Node's writer cuts a string inside a character and spells the half it
// keeps as an escape; the agents read such a file, and so does the editor:
// the value holds U+FFFD, the text stays as written.
TEST_P(LoneSurrogateHalves, ReadAsTheReplacementCharacter)
{
    std::string text = std::string(R"({"servers": {"k": ")") + GetParam().escaped + R"("}, "history": [")"
        + GetParam().escaped + "\"]}";
    nlohmann::json expected
        = { { "servers", { { "k", GetParam().decoded } } }, { "history", { GetParam().decoded } } };
    for (auto dialect : { JsonDialect::strict, JsonDialect::with_comments }) {
        QUV_ASSERT_OK_AND_ASSIGN(auto parsed, JsonDocument::parse(text, dialect));
        EXPECT_EQ(parsed.value(), expected);
        QUV_ASSERT_OK_AND_ASSIGN(auto outlined, JsonDocument::outline(text, dialect, { "servers" }));
        EXPECT_EQ(outlined.value(), expected);
        const auto& history = outlined.root().member_value(1);
        EXPECT_EQ(outlined.text_of(history), std::string("[\"") + GetParam().escaped + "\"]");
    }
}

INSTANTIATE_TEST_SUITE_P(Escapes, LoneSurrogateHalves,
    ::testing::Values(LoneHalf { "cut \\ud83d", "cut \uFFFD" }, LoneHalf { "\\udc00", "\uFFFD" },
        LoneHalf { "\\ude00\\ud83d", "\uFFFD\uFFFD" }, LoneHalf { "\\ud800\\u0041", "\uFFFDA" },
        LoneHalf { "\\ud83d\\ud83d\\ude00", "\uFFFD\U0001F600" },
        LoneHalf { "\\uD83D\\uDE00", "\U0001F600" }));

TEST(JsonDocument, ByteOrderMarkIsSkippedInTheLenientDialect)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        auto document, JsonDocument::parse("\xEF\xBB\xBF{\"a\": 1}", JsonDialect::with_comments));
    EXPECT_EQ(document.root().begin, 3u);
}

} // namespace
} // namespace quv::core::config_edit
