#include <gtest/gtest.h>

#include <string>

#include "core/catalog/boxed.h"
#include "support/result_assertions.h"
#include "util/json/record.h"

// Inner types in a namespace of their own, so that a boxed value must find
// their writers the way an item's boxed members find theirs.
namespace quv::testing_boxed {

struct Counter {
    std::uint64_t count = 0;
    friend bool operator==(const Counter&, const Counter&) = default;

    static const util::json::Table<Counter> json_table;
};

constexpr util::json::Record<Counter, 1> counter_record { "struct Counter",
    { util::json::field<&Counter::count>("count") } };
const util::json::Table<Counter> Counter::json_table = counter_record;

// Written by hand, beside its type.
struct Label {
    std::string text;
    friend bool operator==(const Label&, const Label&) = default;
};

void write_value(util::json::Ordered& out, const Label& label)
{
    out = "label:" + label.text;
}

namespace {

TEST(Boxed, WritesNullWhenEmptyAndTheInnerValueOtherwise)
{
    EXPECT_EQ(util::json::write_text(core::Boxed<Counter>()), "null");
    EXPECT_EQ(util::json::write_text(core::Boxed<Counter>(Counter { 7 })), R"({"count":7})");
    EXPECT_EQ(util::json::write_text(core::Boxed<Label>(Label { "a" })), R"("label:a")");
}

TEST(Boxed, ReadsNullAsEmptyAndAnythingElseAsTheInnerType)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto empty, util::json::read_text<core::Boxed<Counter>>("null"));
    EXPECT_FALSE(empty);
    QUV_ASSERT_OK_AND_ASSIGN(auto full, util::json::read_text<core::Boxed<Counter>>(R"({"count":7})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, Counter { 7 });
    QUV_ASSERT_ERROR(util::json::read_text<core::Boxed<Counter>>("{}"), "missing field `count` at line 1 column 2");
}

} // namespace
} // namespace quv::testing_boxed
