/*
 * Pins down how loosely typed JSON values become integers, flags, text and string lists. The cases
 * are mostly raw JSON text that is parsed first, so a case in inner quotes is a JSON string and a
 * bare one is a number, literal, array or object. The integer and flag tables run through
 * parameterized tests that print the JSON text when a case fails; the other readers are checked
 * inline.
 */
#include "site/models/lenient.h"

#include <gtest/gtest.h>

namespace quv::site::models {
namespace {

using nlohmann::json;

struct IntCase {
    const char* text;
    std::optional<std::int64_t> expected;
};

class LenientInt : public testing::TestWithParam<IntCase> { };

TEST_P(LenientInt, reads_numbers_and_numeric_strings)
{
    auto value = json::parse(GetParam().text);
    // The plain reader must agree with the optional one and give 0 where that gives nothing, so
    // one table covers both.
    EXPECT_EQ(lenient_opt_int(value), GetParam().expected) << GetParam().text;
    EXPECT_EQ(lenient_int(value), GetParam().expected.value_or(0)) << GetParam().text;
}

// Strings are trimmed and must then be one whole integer with at most one sign, so "12abc" and
// "1.5" give nothing. Numbers are cut toward zero, 2.9 to 2 and -2.9 to -2. Overflow depends on
// the form: the long string of nines gives nothing, while the number 1e300 is held at INT64_MAX.
INSTANTIATE_TEST_SUITE_P(Values, LenientInt,
    testing::Values(IntCase { "12", 12 }, IntCase { R"("12")", 12 }, IntCase { R"("  12 ")", 12 },
        IntCase { R"("+5")", 5 }, IntCase { R"("-3")", -3 }, IntCase { R"("1.5")", std::nullopt },
        IntCase { R"("12abc")", std::nullopt }, IntCase { R"("")", std::nullopt },
        IntCase { R"("+")", std::nullopt }, IntCase { R"("+-5")", std::nullopt },
        IntCase { R"("99999999999999999999")", std::nullopt },
        IntCase { R"("-9223372036854775808")", INT64_MIN }, IntCase { "2.9", 2 }, IntCase { "-2.9", -2 },
        IntCase { "1e300", INT64_MAX }, IntCase { "-1e300", INT64_MIN },
        IntCase { "18446744073709551615", INT64_MAX }, IntCase { "-7", -7 }, IntCase { "0", 0 },
        IntCase { "true", std::nullopt }, IntCase { "null", std::nullopt }, IntCase { "[]", std::nullopt },
        IntCase { "{}", std::nullopt }, IntCase { R"("letters")", std::nullopt }));

struct BoolCase {
    const char* text;
    bool expected;
};

class LenientBool : public testing::TestWithParam<BoolCase> { };

TEST_P(LenientBool, reads_flags)
{
    EXPECT_EQ(lenient_bool(json::parse(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Strings are matched exactly, without trimming or case folding, so " 1" and "TRUE" are false. A
// number is true when it is not zero, which includes 0.5 and -1.
INSTANTIATE_TEST_SUITE_P(Values, LenientBool,
    testing::Values(BoolCase { R"("1")", true }, BoolCase { R"("true")", true },
        BoolCase { R"("TRUE")", false }, BoolCase { R"(" 1")", false }, BoolCase { R"("yes")", false },
        BoolCase { R"("0")", false }, BoolCase { "0.5", true }, BoolCase { "-1", true },
        BoolCase { "0", false }, BoolCase { "0.0", false }, BoolCase { "null", false },
        BoolCase { "true", true }, BoolCase { "false", false }, BoolCase { "[1]", false }));

TEST(LenientOptBool, reads_null_as_not_said_and_every_other_value_as_a_flag)
{
    EXPECT_EQ(lenient_opt_bool(json(nullptr)), std::nullopt);
    EXPECT_EQ(lenient_opt_bool(json(false)), false);
    EXPECT_EQ(lenient_opt_bool(json("1")), true);
    EXPECT_EQ(lenient_opt_bool(json("yes")), false);
}

TEST(LenientText, keeps_strings_and_writes_numbers)
{
    // An empty string counts as no text, but a blank one is kept untrimmed.
    EXPECT_EQ(lenient_text(json::parse(R"("")")), std::nullopt);
    EXPECT_EQ(lenient_text(json::parse(R"("  ")")), "  ");
    EXPECT_EQ(lenient_text(json::parse("42")), "42");
    EXPECT_EQ(lenient_text(json::parse("-7")), "-7");
    EXPECT_EQ(lenient_text(json::parse("1.5")), "1.5");
    EXPECT_EQ(lenient_text(json::parse("false")), std::nullopt);
    EXPECT_EQ(lenient_text(json::parse("null")), std::nullopt);
    EXPECT_EQ(lenient_text(json::parse("{}")), std::nullopt);
}

TEST(LenientList, reads_arrays_and_strings_holding_arrays)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(lenient_list(json::parse(R"(["a", 1, "b", null])")), (List { "a", "b" }));
    EXPECT_EQ(lenient_list(json::parse(R"(" [\"x\", \"y\"] ")")), (List { "x", "y" }));
    // A real array just skips elements that are not strings, but an array held in a string is all
    // or nothing: the single 1 here empties the list.
    EXPECT_EQ(lenient_list(json::parse(R"("[\"x\", 1]")")), List {});
    EXPECT_EQ(lenient_list(json::parse(R"("\"x\"")")), List {});
    EXPECT_EQ(lenient_list(json::parse(R"("not json")")), List {});
    EXPECT_EQ(lenient_list(json::parse("5")), List {});
    EXPECT_EQ(lenient_list(json::parse("null")), List {});
    EXPECT_EQ(lenient_list(json::parse(R"({"a":"b"})")), List {});
}

} // namespace
} // namespace quv::site::models
