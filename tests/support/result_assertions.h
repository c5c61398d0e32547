/*
 * Three macros around a result expression: each evaluates it once, binds it by reference and uses
 * a fatal gtest assertion on has_value(), so they fit only in functions that return void. The
 * assigning one declares its variables in the caller's scope; the other two keep theirs in a
 * block.
 */
#pragma once

// Keeps happy-path tests short: unwraps a Result or fails the test with the
// error text it carried.

#include <gtest/gtest.h>

// The second level lets __LINE__ turn into its number before ## pastes it, so two uses on
// different lines of one scope get different holder names.
#define QUV_CONCAT_INNER(a, b) a##b
#define QUV_CONCAT(a, b) QUV_CONCAT_INNER(a, b)
#define QUV_ASSERT_OK_AND_ASSIGN(lhs, expression)                             \
    QUV_ASSERT_OK_AND_ASSIGN_IMPL(QUV_CONCAT(_quv_assign_, __LINE__), lhs, expression)
// Expands to several statements, so it cannot be the body of an unbraced if. The value is moved
// out of the holder.
#define QUV_ASSERT_OK_AND_ASSIGN_IMPL(holder, lhs, expression)                \
    auto&& holder = (expression);                                             \
    ASSERT_TRUE(holder.has_value()) << holder.error();                        \
    lhs = std::move(holder).value()

#define QUV_ASSERT_OK(expression)                                             \
    do {                                                                      \
        auto&& _quv_ok = (expression);                                        \
        ASSERT_TRUE(_quv_ok.has_value()) << _quv_ok.error();                  \
    } while (false)

#define QUV_ASSERT_ERROR(expression, text)                                    \
    do {                                                                      \
        auto&& _quv_err = (expression);                                       \
        ASSERT_FALSE(_quv_err.has_value());                                   \
        EXPECT_EQ(_quv_err.error(), text);                                    \
    } while (false)
