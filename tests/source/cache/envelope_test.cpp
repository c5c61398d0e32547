/*
 * Checks that an envelope is written as JSON with its keys in a fixed order and read back with the
 * same values, and that text of another shape is refused.
 */
#include "source/cache/envelope.h"

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::source {
namespace {

TEST(Envelope, WritesItsKeysInOrderAndReadsBack)
{
    Envelope envelope { util::json::Ordered::parse(R"({"z":1,"a":[true,null]})"), 1700000000, false,
        std::nullopt };
    auto text = util::json::write_text(envelope);
    EXPECT_EQ(
        text, R"({"data":{"z":1,"a":[true,null]},"fetchedAt":1700000000,"stale":false,"warning":null})");

    QUV_ASSERT_OK_AND_ASSIGN(auto read, read_envelope(text));
    EXPECT_EQ(read.data, util::json::Ordered::parse(R"({"a":[true,null],"z":1})"));
    EXPECT_EQ(read.fetched_at, 1700000000u);
    EXPECT_FALSE(read.stale);
    EXPECT_FALSE(read.warning);
}

TEST(Envelope, RefusesWhatIsNoEnvelope)
{
    // Covers broken JSON, values that are not objects, missing fields, a negative time, a wrong
    // type and text after the closing brace.
    for (const char* text :
        { "", "{", "[]", "null", R"({"data":1})", R"({"data":1,"fetchedAt":-5,"stale":false})",
            R"({"data":1,"fetchedAt":5,"stale":"no"})", R"({"data":1,"fetchedAt":5,"stale":false} x)" }) {
        EXPECT_FALSE(read_envelope(text)) << text;
    }
}

} // namespace
} // namespace quv::source
