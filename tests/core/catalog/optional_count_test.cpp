/*
 * Checks that OptionalCount behaves like a std::optional of a 64-bit unsigned count, with no count
 * given up to mean "none". The value tests take counts from the edges of the range through
 * construction, comparison and JSON in both directions. The others cover the empty state, written
 * as null, and the order between empty and present counts.
 */
#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/catalog/optional_count.h"
#include "support/result_assertions.h"
#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::core {
namespace {

constexpr auto largest_count = std::numeric_limits<std::uint64_t>::max();

class OptionalCountValues : public ::testing::TestWithParam<std::uint64_t> { };

// Every value is a value: none of them stands for a missing count.
TEST_P(OptionalCountValues, HoldAnyCount)
{
    OptionalCount count = GetParam();
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, GetParam());
    EXPECT_EQ(count, GetParam());
    EXPECT_NE(count, OptionalCount());
    // Building from a filled std::optional must give the same as building from the bare number.
    EXPECT_EQ(OptionalCount(std::optional<std::uint64_t>(GetParam())), count);
    EXPECT_EQ(util::json::write_text(count), std::to_string(GetParam()));
    QUV_ASSERT_OK_AND_ASSIGN(auto read, util::json::read_text<OptionalCount>(std::to_string(GetParam())));
    EXPECT_EQ(read, count);
}

// 0xFFFFFFFF and 2^32 lie on either side of the 32-bit border. 0 and the two largest counts are
// the values that a reserved mark for "none" would most likely take away.
INSTANTIATE_TEST_SUITE_P(Cases, OptionalCountValues,
    ::testing::Values(0u, 1u, 0xFFFFFFFFu, std::uint64_t(1) << 32, largest_count - 1, largest_count));

TEST(OptionalCount, NoneReadsAndWritesAsNull)
{
    OptionalCount none = std::optional<std::uint64_t>();
    EXPECT_FALSE(none);
    // None is not equal to 0, although both test as "no count" if the number alone is looked at.
    EXPECT_FALSE(none == 0u);
    EXPECT_EQ(util::json::write_text(none), "null");
    QUV_ASSERT_OK_AND_ASSIGN(auto read, util::json::read_text<OptionalCount>("null"));
    EXPECT_EQ(read, none);
    OptionalCount reset = 5u;
    // After a reset the old 5 must not show: the result has to equal a count that was never set.
    reset.reset();
    EXPECT_EQ(reset, none);
    QUV_ASSERT_ERROR(util::json::read_text<OptionalCount>("-1"),
        "invalid value: integer `-1`, expected u64 at line 1 column 2");
}

struct OptionalCountOrderCase {
    OptionalCount a;
    OptionalCount b;
    std::strong_ordering order;
};

class OptionalCountOrder : public ::testing::TestWithParam<OptionalCountOrderCase> { };

// Ordered as `std::optional` orders: none below every count, 0 included;
// the high half of a count weighs before the low one.
TEST_P(OptionalCountOrder, OrdersAsAnOptional)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.a <=> c.b, c.order);
    // == and <=> are separate operators, so they are checked to agree on every pair.
    EXPECT_EQ(c.a == c.b, c.order == std::strong_ordering::equal);
}

// 2^32 has a high half of 1 and a low half of 0, while 0xFFFFFFFF has 0 and all ones. Comparing
// the low halves first would put them the wrong way round.
INSTANTIATE_TEST_SUITE_P(Cases, OptionalCountOrder,
    ::testing::Values(OptionalCountOrderCase { {}, {}, std::strong_ordering::equal },
        OptionalCountOrderCase { {}, 0u, std::strong_ordering::less }, OptionalCountOrderCase { 0u, {}, std::strong_ordering::greater },
        OptionalCountOrderCase { 7u, 7u, std::strong_ordering::equal }, OptionalCountOrderCase { 6u, 7u, std::strong_ordering::less },
        OptionalCountOrderCase { std::uint64_t(1) << 32, 0xFFFFFFFFu, std::strong_ordering::greater },
        OptionalCountOrderCase { largest_count, largest_count - 1, std::strong_ordering::greater }));

} // namespace
} // namespace quv::core
