/*
 * Checks that QUV_TRY unwraps a value or returns the error from the enclosing function, and that
 * QUV_MUST aborts instead.
 */
#include "util/result/result.h"

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv {
namespace {

Result<int> parse_digit(char c)
{
    if (c < '0' || c > '9')
        return fail(std::string("not a digit: ") + c);
    return c - '0';
}

Result<int> sum_of_digits(char a, char b)
{
    // A failure here returns before b is looked at, so 'x' with 'y' reports only x.
    int first = QUV_TRY(parse_digit(a));
    int second = QUV_TRY(parse_digit(b));
    return first + second;
}

Status check_digit(char c)
{
    QUV_TRY(parse_digit(c));
    return {};
}

TEST(Result, TryYieldsValueOrReturnsFirstError)
{
    QUV_ASSERT_OK_AND_ASSIGN(int sum, sum_of_digits('3', '4'));
    EXPECT_EQ(sum, 7);
    QUV_ASSERT_ERROR(sum_of_digits('x', 'y'), "not a digit: x");
    QUV_ASSERT_ERROR(sum_of_digits('1', 'y'), "not a digit: y");
}

TEST(Result, TryWorksInsideVoidResults)
{
    QUV_ASSERT_OK(check_digit('5'));
    QUV_ASSERT_ERROR(check_digit('-'), "not a digit: -");
}

TEST(Result, MustAbortsOnFailure)
{
    EXPECT_EQ(QUV_MUST(parse_digit('9')), 9);
    // The error text itself lacks "parse_digit", so the abort message has to name the failed call.
    EXPECT_DEATH(QUV_MUST(parse_digit('z')), "parse_digit");
}

} // namespace
} // namespace quv
