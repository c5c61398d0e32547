/*
 * Checks that a paging cursor is trimmed and accepted as one to 16 digits, and that an absent or
 * blank one becomes an empty string and not an error.
 */
#include "site/manage/numeric_cursor.h"

#include <gtest/gtest.h>

namespace quv::site::manage {
namespace {

struct Case {
    std::optional<std::string> input;
    std::optional<std::string> expected; // none: refused
};

class NumericCursor : public ::testing::TestWithParam<Case> { };

TEST_P(NumericCursor, reads_the_before_cursor)
{
    auto input = GetParam().input;
    // The view borrows from the local copy, which must outlive the call.
    auto result = numeric_cursor(input ? std::optional<std::string_view>(*input) : std::nullopt);
    if (GetParam().expected) {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, *GetParam().expected);
    } else {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), error::SiteError::invalid("gecersiz", "before"));
    }
}

// Leading zeros survive because the cursor stays text. The last case is a digit outside ASCII and
// is refused.
INSTANTIATE_TEST_SUITE_P(Values, NumericCursor,
    ::testing::Values(Case { std::nullopt, "" }, Case { "", "" }, Case { "   ", "" },
        Case { " 0042 ", "0042" }, Case { std::string(16, '9'), std::string(16, '9') },
        Case { std::string(17, '9'), std::nullopt }, Case { "12a", std::nullopt },
        Case { "-1", std::nullopt }, Case { "\u0661", std::nullopt }));

} // namespace
} // namespace quv::site::manage
