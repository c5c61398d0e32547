/*
 * Checks the random byte and random text generators by properties that hold for whatever they
 * draw: the length asked for, the permitted characters, and results that vary.
 */
#include "util/crypto/random.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::util::crypto {
namespace {

TEST(RandomBytes, GivesTheCountAskedForAndDiffersBetweenDraws)
{
    QUV_ASSERT_OK_AND_ASSIGN(Bytes first, random_bytes(32));
    QUV_ASSERT_OK_AND_ASSIGN(Bytes second, random_bytes(32));
    EXPECT_EQ(first.size(), 32u);
    // Two equal draws of 32 bytes have a chance of 1 in 2^256, so equality means a fixed or
    // repeated source.
    EXPECT_NE(first, second);
    QUV_ASSERT_OK_AND_ASSIGN(Bytes none, random_bytes(0));
    EXPECT_TRUE(none.empty());
}

TEST(RandomAlphanumeric, UsesOnlyLettersAndDigitsAndReachesAllOfThem)
{
    QUV_ASSERT_OK_AND_ASSIGN(std::string name, random_alphanumeric(6));
    EXPECT_EQ(name.size(), 6u);
    // 62 distinct characters are all but certain to appear in 20,000 draws.
    QUV_ASSERT_OK_AND_ASSIGN(std::string many, random_alphanumeric(20'000));
    EXPECT_EQ(many.size(), 20'000u);
    // The cast matters because isalnum is undefined for negative char values.
    EXPECT_TRUE(std::all_of(
        many.begin(), many.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
    EXPECT_EQ(std::set<char>(many.begin(), many.end()).size(), 62u);
}

} // namespace
} // namespace quv::util::crypto
