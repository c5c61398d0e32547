/*
 * Pins down the lenient readers that turn loosely typed JSON values into integers, page numbers,
 * flags, texts and lists. Two parameterised suites parse JSON text and hand the value to the
 * number readers, and a plain test covers the others. A value that does not read gives an empty
 * optional, zero, false or an empty list instead of an error.
 */
#include <gtest/gtest.h>

#include "site/official/readers.h"

#include <limits>

namespace quv::site::official::readers_test {
namespace {

using json = nlohmann::json;

constexpr auto max = std::numeric_limits<std::int64_t>::max();
constexpr auto min = std::numeric_limits<std::int64_t>::min();

struct IntCase {
    // This is JSON text, so a numeric string carries its own quotes inside the raw literal.
    const char* value;
    std::optional<std::int64_t> expected;
};

class RoundedOptInt : public ::testing::TestWithParam<IntCase> { };
TEST_P(RoundedOptInt, rounds_numbers_and_numeric_strings)
{
    auto value = json::parse(GetParam().value);
    EXPECT_EQ(rounded_opt_int(value), GetParam().expected) << GetParam().value;
    // Both readers must agree on each case, with 0 in place of a value that does not read.
    EXPECT_EQ(rounded_int(value), GetParam().expected.value_or(0)) << GetParam().value;
}
// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and values out of range clamp to
// the int64 limits. Text has the precision of a double: 9007199254740993 loses its last unit as a
// string but stays exact as a JSON integer. Text may have outer white space, a sign, an exponent,
// or spell infinity or NaN, which gives 0. Hexadecimal, digit grouping and half-written numbers do
// not read.
INSTANTIATE_TEST_SUITE_P(Values, RoundedOptInt,
    ::testing::Values(IntCase { "7", 7 }, IntCase { "7.5", 8 }, IntCase { "-7.5", -8 }, IntCase { "2.5", 3 },
        IntCase { "-2.5", -3 }, IntCase { "12.7", 13 }, IntCase { R"(" 7.5 ")", 8 },
        IntCase { R"("1e2")", 100 }, IntCase { R"("1E+2")", 100 }, IntCase { R"("+4")", 4 },
        IntCase { R"("0")", 0 }, IntCase { R"("-0.4")", 0 }, IntCase { R"(".5")", 1 },
        IntCase { R"("3.")", 3 }, IntCase { R"("\u00a012.5\u3000")", 13 },
        IntCase { "18446744073709551615", max }, IntCase { "-9223372036854775808", min },
        IntCase { "1e300", max }, IntCase { "-1e300", min }, IntCase { R"("1e999")", max },
        IntCase { R"("1e-999")", 0 }, IntCase { R"("9007199254740993")", 9007199254740992 },
        IntCase { "9007199254740993", 9007199254740993 }, IntCase { R"("99999999999999999999")", max },
        IntCase { R"("inf")", max }, IntCase { R"("-inf")", min }, IntCase { R"("InFiNiTy")", max },
        IntCase { R"("NaN")", 0 }, IntCase { R"("-nan")", 0 }, IntCase { R"("seven")", std::nullopt },
        IntCase { R"(".")", std::nullopt }, IntCase { R"("1e")", std::nullopt },
        IntCase { R"("0x10")", std::nullopt }, IntCase { R"("1,000")", std::nullopt },
        IntCase { R"("1_000")", std::nullopt }, IntCase { R"("1 000")", std::nullopt },
        IntCase { R"("")", std::nullopt }, IntCase { R"("+-1")", std::nullopt },
        IntCase { "\"nan(1)\"", std::nullopt }, IntCase { R"("infin")", std::nullopt },
        IntCase { "null", std::nullopt }, IntCase { "true", std::nullopt }, IntCase { "[1]", std::nullopt },
        IntCase { R"({"a":1})", std::nullopt }));

struct PageCase {
    const char* value;
    std::optional<std::uint32_t> expected;
};

class NextPage : public ::testing::TestWithParam<PageCase> { };
TEST_P(NextPage, keeps_pages_one_to_999)
{
    EXPECT_EQ(next_page(json::parse(GetParam().value)), GetParam().expected) << GetParam().value;
}
// Rounding comes before the range check, so 999.5 becomes 1000 and 0.4 becomes 0, and both are
// refused. 4294967297 is 2^32 + 1, which would pass as page 1 if it were narrowed to 32 bits
// before the check.
INSTANTIATE_TEST_SUITE_P(Values, NextPage,
    ::testing::Values(PageCase { "1", 1u }, PageCase { "999", 999u }, PageCase { "2.4", 2u },
        PageCase { R"(" 3 ")", 3u }, PageCase { "0", std::nullopt }, PageCase { "1000", std::nullopt },
        PageCase { "-3", std::nullopt }, PageCase { R"("abc")", std::nullopt },
        PageCase { R"("999.5")", std::nullopt }, PageCase { "0.4", std::nullopt },
        PageCase { "null", std::nullopt }, PageCase { "4294967297", std::nullopt }));

TEST(OfficialLenient, flags_texts_and_lists_follow_the_shared_readers)
{
    // Numbers other than zero are true, even -1 and 0.5. Strings are matched exactly, so TRUE and
    // a true with a leading space are false.
    for (const char* yes : { "true", R"("1")", R"("true")", "-1", "0.5" })
        EXPECT_TRUE(lenient_bool(json::parse(yes))) << yes;
    for (const char* no :
        { "false", R"("TRUE")", R"("yes")", R"(" true")", "0", "0.0", "-0.0", "null", "[1]" })
        EXPECT_FALSE(lenient_bool(json::parse(no))) << no;

    // The empty string means no text, while a single space is kept. Numbers keep their JSON form,
    // so 3.0 does not become 3.
    EXPECT_EQ(lenient_text(json::parse(R"("")")), std::nullopt);
    EXPECT_EQ(lenient_text(json::parse(R"(" ")")), " ");
    EXPECT_EQ(lenient_text(json::parse("42")), "42");
    EXPECT_EQ(lenient_text(json::parse("3.0")), "3.0");
    EXPECT_EQ(lenient_text(json::parse("false")), std::nullopt);

    using List = std::vector<std::string>;
    // A real array skips elements that are not strings, but an array packed in a string is all or
    // nothing: a single number in it empties the list. Text with commas is not split.
    EXPECT_EQ(lenient_list(json::parse(R"(["a",1,"b"])")), (List { "a", "b" }));
    EXPECT_EQ(lenient_list(json::parse(R"(" [\"a\",\"b\"] ")")), (List { "a", "b" }));
    EXPECT_EQ(lenient_list(json::parse(R"("[\"a\",1]")")), List {});
    EXPECT_EQ(lenient_list(json::parse(R"("a,b")")), List {});
    EXPECT_EQ(lenient_list(json::parse("{}")), List {});
}

} // namespace
} // namespace quv::site::official::readers_test
