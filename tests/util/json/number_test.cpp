/*
 * Covers both directions of number handling: float_text() writes a double as error messages show
 * it, and parse_number() turns number text into an unsigned integer, a signed integer or a double.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "util/json/number.h"

namespace quv::util::json {
namespace {

struct FloatCase {
    double value;
    const char* text;
};

class FloatText : public testing::TestWithParam<FloatCase> { };

TEST_P(FloatText, MatchesTheOriginalReader)
{
    EXPECT_EQ(float_text(GetParam().value), GetParam().text);
}

// Plain notation runs from 0.00001 up to below 1e16, and outside that range an exponent is used.
// Whole values in plain notation keep ".0", so they still read as floating point, and negative
// zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(Cases, FloatText,
    testing::Values(FloatCase { 1.5, "1.5" }, FloatCase { 100.0, "100.0" }, FloatCase { 0.0, "0.0" },
        FloatCase { -0.0, "-0.0" }, FloatCase { -2.25, "-2.25" }, FloatCase { 1e20, "1e20" },
        FloatCase { 1.8446744073709552e19, "1.8446744073709552e19" }, FloatCase { 1e16, "1e16" },
        FloatCase { 1e15, "1000000000000000.0" }, FloatCase { 1.2e-7, "1.2e-7" },
        FloatCase { 0.0001, "0.0001" }, FloatCase { 0.00001, "0.00001" }, FloatCase { 0.000001, "1e-6" },
        FloatCase { 123.456, "123.456" }, FloatCase { 0.1, "0.1" }));

TEST(ParseNumber, IntegersFitSixtyFourBitsElseDouble)
{
    // These are the largest unsigned and the smallest signed 64-bit values. One step beyond
    // either, in the next lines, falls back to double and loses precision.
    EXPECT_EQ(std::get<std::uint64_t>(parse_number("18446744073709551615")), 18446744073709551615ULL);
    EXPECT_EQ(std::get<std::int64_t>(parse_number("-9223372036854775808")), INT64_MIN);
    EXPECT_DOUBLE_EQ(std::get<double>(parse_number("18446744073709551616")), 18446744073709551616.0);
    EXPECT_DOUBLE_EQ(std::get<double>(parse_number("-9223372036854775809")), -9223372036854775809.0);
    // An exponent or a decimal point makes a double even when the value is whole. The blank at the
    // end is tolerated.
    EXPECT_DOUBLE_EQ(std::get<double>(parse_number("1e2 ")), 100.0);
    EXPECT_DOUBLE_EQ(std::get<double>(parse_number("2.0")), 2.0);
    // Out of range is not an error at this level: too large gives infinity, too small gives zero.
    EXPECT_TRUE(std::isinf(std::get<double>(parse_number("-1e400"))));
    EXPECT_EQ(std::get<double>(parse_number("1e-400")), 0.0);
}

} // namespace
} // namespace quv::util::json
