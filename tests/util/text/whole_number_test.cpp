/*
 * Checks that text is read as a number only when it consists of digits alone and the value fits
 * the type.
 */
#include "util/text/whole_number.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace quv::util::text {
namespace {

TEST(WholeNumber, reads_digits_up_to_the_types_largest)
{
    EXPECT_EQ(read_whole_number<std::uint64_t>("0"), 0u);
    EXPECT_EQ(read_whole_number<std::uint64_t>("300000"), 300'000u);
    EXPECT_EQ(read_whole_number<std::uint64_t>("18446744073709551615"), UINT64_MAX);
}

TEST(WholeNumber, refuses_anything_but_digits_alone)
{
    // The last text is one above the 64-bit maximum and must be refused, not wrapped to 0.
    for (const char* text : { "", "-1", "+1", " 1", "1 ", "1x", "0x10", "1.0", "18446744073709551616" })
        EXPECT_FALSE(read_whole_number<std::uint64_t>(text)) << '"' << text << '"';
}

} // namespace
} // namespace quv::util::text
