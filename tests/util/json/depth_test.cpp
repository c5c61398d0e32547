/*
 * Checks the limit on how deeply JSON may nest, in three places. too_deep_at() scans raw text and
 * returns the offset of the first bracket beyond the limit, read_text() turns that into an error
 * before it reads, and too_deep() measures a value already in memory. The expected numbers rest on
 * a max_depth of 128. Inputs of up to 200,000 levels show that neither check uses recursion, which
 * could exhaust the stack.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/result_assertions.h"
#include "util/json/depth.h"
#include "util/json/read.h"

namespace quv::util::json {
namespace {

// Puts the inner text within that many arrays: nested(2) gives [[1]].
std::string nested(std::size_t levels, std::string_view inside = "1")
{
    return std::string(levels, '[') + std::string(inside) + std::string(levels, ']');
}

std::string repeated(std::string_view part, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

// The fatal ASSERT keeps error() from being called on a result that holds a value.
template<typename T> void expect_error(const Result<T>& result, std::string_view text)
{
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), text);
}

TEST(JsonDepth, MeasuresOnlyBracketsOutsideStrings)
{
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::size_t> refused_at;
    };
    // Offsets count from zero, so with 128 levels allowed the 129th bracket is refused at offset
    // 128. In the escaped backslash row the first 5 characters open one level and close the
    // string. The 128th bracket of the run is then one too many, at 5 + 127 = 132. Siblings close
    // before the next one opens, and brackets in an unterminated string are still string content.
    const Case cases[] = {
        { "at the limit", nested(max_depth), std::nullopt },
        { "one beyond", nested(max_depth + 1), max_depth },
        { "objects count too", std::string(200, '{'), max_depth },
        { "brackets inside a string", "[\"" + std::string(500, '[') + "\"]", std::nullopt },
        { "an escaped quote keeps the string open", "[\"\\\"" + std::string(500, '{') + "\"]", std::nullopt },
        { "an escaped backslash ends before the quote", "[\"\\\\\"" + std::string(200, '['), 132 },
        { "siblings do not add up", "[" + repeated("[[]],", 300) + "1]", std::nullopt },
        { "an unterminated string", "[\"" + std::string(500, '['), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(too_deep_at(c.text), c.refused_at) << c.name;
}

// Long strings are passed over several bytes at a time: an escape or a
// closing quote counts wherever it falls in such a stretch.
TEST(JsonDepth, EscapesAndQuotesCountAtEveryOffsetOfALongString)
{
    // Moves the escape and the quote through twenty neighbouring positions, so they fall at the
    // start, middle and end of a stretch.
    for (std::size_t offset = 0; offset < 20; ++offset) {
        SCOPED_TRACE(offset);
        std::string text = "[\"" + std::string(offset, 'a');
        EXPECT_EQ(too_deep_at(text + "\\\"" + std::string(500, '[') + "\"]"), std::nullopt)
            << "an escaped quote keeps the string open";
        std::string closed = text + "\\\\\"";
        // The array opened at the front already takes one level, so the refused bracket is the
        // 128th after the string, not the 129th.
        EXPECT_EQ(too_deep_at(closed + std::string(200, '[')), closed.size() + max_depth - 1)
            << "an escaped backslash ends before the quote";
        std::string plain = text + "\"";
        EXPECT_EQ(too_deep_at(plain + std::string(200, '{')), plain.size() + max_depth - 1);
        // Nothing follows the backslash, so the scan must stop at the end of the text and not skip
        // past it.
        EXPECT_EQ(too_deep_at(text + "\\"), std::nullopt) << "an escape at the very end";
    }
}

TEST(JsonDepth, DocumentsBeyondTheLimitAreRefusedWithoutReading)
{
    // The error is the same for 129 and for 200,000 levels, since the scan ends at the first
    // bracket too many.
    for (std::size_t levels : { max_depth + 1, std::size_t(20000), std::size_t(200000) }) {
        auto text = nested(levels);
        auto value = read_text<nlohmann::json>(text);
        SCOPED_TRACE(levels);
        expect_error(value, "recursion limit exceeded at line 1 column 129");
        expect_error(
            read_text<std::vector<nlohmann::json>>(text, Positions::hidden), "recursion limit exceeded");
    }
    // The object is level one, so the 128th array bracket is refused. Six characters stand before
    // the brackets on the second line, which gives column 6 + 128 = 134.
    expect_error(read_text<nlohmann::json>("{\n \"a\": " + nested(max_depth) + "}"),
        "recursion limit exceeded at line 2 column 134");
    QUV_ASSERT_OK(read_text<nlohmann::json>(nested(max_depth)));
}

TEST(JsonDepth, DecodedValuesAreMeasuredWithoutRecursion)
{
    // Built in place: a copy would itself recurse.
    auto deep = [](std::size_t levels) {
        nlohmann::json value = nlohmann::json::array();
        nlohmann::json* inner = &value;
        // Starts at 1 because the outermost array is a level already. Each array gets a single
        // child, so the pointer to it is not invalidated by a later push.
        for (std::size_t i = 1; i < levels; ++i) {
            inner->push_back(nlohmann::json::array());
            inner = &inner->back();
        }
        return value;
    };
    EXPECT_FALSE(too_deep(nlohmann::json(5)));
    EXPECT_FALSE(too_deep(deep(max_depth)));
    EXPECT_TRUE(too_deep(deep(max_depth + 1)));
    EXPECT_TRUE(too_deep(deep(200000)));
    nlohmann::json object = nlohmann::json::object();
    object["a"] = deep(max_depth);
    // The object adds a level of its own to the 128 inside it.
    EXPECT_TRUE(too_deep(object));
}

} // namespace
} // namespace quv::util::json
