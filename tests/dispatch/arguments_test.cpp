/*
 * Feeds JSON argument objects and lists of ArgSpec to Arguments::check, and pins down what is
 * accepted, the exact text of each refusal and what the getters return afterwards. A table of
 * single-key cases covers the kinds and their limits, while separate tests cover null and absent
 * keys, nesting depth and keys given twice. The specs are written out in each test and do not come
 * from the command table, so the command names here matter for the error texts.
 */
#include "dispatch/arguments.h"

#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::dispatch::arguments_test {
namespace {

using nlohmann::json;

struct KindCase {
    // Fields left out of a spec take their defaults: a key with no presence given is required, as
    // the refused null id further down shows.
    ArgSpec spec;
    std::string_view value; // JSON text, parsed as the page's payload would be
    std::string_view error; // empty when the value is accepted
};

class ArgumentKinds : public ::testing::TestWithParam<KindCase> { };

TEST_P(ArgumentKinds, AcceptOrRefuseWithTheReadersText)
{
    const KindCase& c = GetParam();
    const ArgSpec specs[] = { c.spec };
    json object = json::object();
    // The value goes under the spec's own key, so the expected text can be built around that key
    // and a case holds only the part after the prefix. For -1 under page the whole text is
    // "invalid args `page` for command `probe_command`: " followed by the case's error.
    object[std::string(c.spec.key)] = json::parse(c.value);
    if (c.error.empty())
        QUV_ASSERT_OK(Arguments::check("probe_command", specs, object));
    else
        QUV_ASSERT_ERROR(Arguments::check("probe_command", specs, object),
            fmt::format("invalid args `{}` for command `probe_command`: {}", c.spec.key, c.error));
}

// A whole number outside the range is an "invalid value", anything of another JSON type an
// "invalid type"; 2.0 counts as floating point although it is whole. The limits are tried on both
// sides: 4294967295 is 2^32 - 1 and passes, one more is refused. The parser can hold
// 9223372036854775808, which is 2^63, as an unsigned number, so the signed kinds have to check the
// upper end and not just convert. A record takes a map or a sequence, an object only a map.
INSTANTIATE_TEST_SUITE_P(Cases, ArgumentKinds,
    ::testing::Values(KindCase { { "page", ArgKind::unsigned_32 }, "0", "" },
        KindCase { { "page", ArgKind::unsigned_32 }, "4294967295", "" },
        KindCase { { "page", ArgKind::unsigned_32 }, "4294967296",
            "invalid value: integer `4294967296`, expected a 32-bit unsigned integer" },
        KindCase { { "page", ArgKind::unsigned_32 }, "-1",
            "invalid value: integer `-1`, expected a 32-bit unsigned integer" },
        KindCase { { "page", ArgKind::unsigned_32 }, "1.5",
            "invalid type: floating point `1.5`, expected a 32-bit unsigned integer" },
        KindCase { { "page", ArgKind::unsigned_32 }, "\"2\"",
            "invalid type: string \"2\", expected a 32-bit unsigned integer" },
        KindCase { { "limit", ArgKind::unsigned_integer }, "18446744073709551615", "" },
        KindCase { { "limit", ArgKind::unsigned_integer }, "-1",
            "invalid value: integer `-1`, expected an unsigned integer" },
        KindCase { { "id", ArgKind::integer }, "-9223372036854775808", "" },
        KindCase { { "id", ArgKind::integer }, "9223372036854775807", "" },
        KindCase { { "id", ArgKind::integer }, "9223372036854775808",
            "invalid value: integer `9223372036854775808`, expected an integer" },
        KindCase {
            { "id", ArgKind::integer }, "2.0", "invalid type: floating point `2.0`, expected an integer" },
        KindCase { { "needs", ArgKind::list }, "[{\"q\": \"x\"}, [\"y\"], 3]", "" },
        KindCase { { "needs", ArgKind::list }, "{}", "invalid type: map, expected a sequence" },
        KindCase {
            { "comment", ArgKind::record, Presence::required, "NewComment" }, "{\"target\": \"t\"}", "" },
        KindCase { { "comment", ArgKind::record, Presence::required, "NewComment" }, "[\"t\", \"x\"]", "" },
        KindCase { { "comment", ArgKind::record, Presence::required, "NewComment" }, "\"t\"",
            "invalid type: string \"t\", expected struct NewComment" },
        KindCase {
            { "action", ArgKind::record }, "7", "invalid type: integer `7`, expected a map or a sequence" },
        KindCase { { "action", ArgKind::object }, "[]", "invalid type: sequence, expected a map" },
        KindCase { { "patch", ArgKind::integer_map }, "{}", "" },
        KindCase { { "patch", ArgKind::integer_map }, "{\"a\": -1, \"b\": 9223372036854775807}", "" },
        KindCase {
            { "patch", ArgKind::integer_map }, "[1]", "invalid type: sequence, expected a map of integers" },
        KindCase { { "patch", ArgKind::integer_map }, "{\"a\": 1, \"b\": 1.5}",
            "invalid type: floating point `1.5`, expected an integer" },
        KindCase {
            { "patch", ArgKind::integer_map }, "{\"a\": null}", "invalid type: null, expected an integer" },
        KindCase { { "patch", ArgKind::integer_map }, "{\"a\": 9223372036854775808}",
            "invalid value: integer `9223372036854775808`, expected an integer" }));

TEST(Arguments, NullIsAbsentForOptionalKeysAndMissingForRequiredOnes)
{
    const ArgSpec specs[] = { { "message", ArgKind::integer, Presence::optional },
        { "page", ArgKind::unsigned_32, Presence::optional }, { "id", ArgKind::integer } };
    QUV_ASSERT_OK_AND_ASSIGN(Arguments checked,
        Arguments::check("site_messages_report", specs, json::parse(R"({"message": null, "id": 4})")));
    // A null message and a page that was never sent look the same after the check, so a command
    // cannot tell the two apart with has().
    EXPECT_FALSE(checked.has("message"));
    EXPECT_FALSE(checked.has("page"));
    EXPECT_EQ(checked.integer("id"), 4);

    QUV_ASSERT_ERROR(Arguments::check("site_messages_report", specs, json::parse(R"({"id": null})")),
        "invalid args `id` for command `site_messages_report`: command site_messages_report missing required "
        "key id");
}

// Commands walk their arguments recursively; nesting beyond the one limit is
// refused before anything does, whatever key or kind it hides under.
TEST(Arguments, NestingBeyondTheLimitIsRefusedBeforeAnyWalk)
{
    // Arrays inside arrays, built in place: a copy would itself recurse.
    auto arguments = [](std::string_view deep_key, std::size_t levels) {
        // The required payload is present in each call. When extra is the deep key, payload stays
        // 1 and the refusal can come from extra alone.
        json object = { { "payload", 1 } };
        // Points into the object and moves one array down on each turn. It stays valid because an
        // array gets its single element before the pointer to that element is taken, so nothing is
        // reallocated under it.
        json* inner = &object[std::string(deep_key)];
        *inner = json::array();
        // Counts from 1 because the array placed under the key is the first level asked for. With
        // 127 levels the object around them makes 128, the deepest accepted; with 128 it makes 129
        // and is refused.
        for (std::size_t i = 1; i < levels; ++i) {
            inner->push_back(json::array());
            inner = &inner->back();
        }
        return object;
    };
    const ArgSpec specs[] = { { "payload", ArgKind::any }, { "extra", ArgKind::list, Presence::optional } };
    // No key is named here, unlike in the other refusals: the text is the same whether payload or
    // extra is too deep.
    const std::string refused = "invalid args for command `probe_command`: recursion limit exceeded";
    QUV_ASSERT_ERROR(Arguments::check("probe_command", specs, arguments("payload", 60000)), refused);
    QUV_ASSERT_ERROR(Arguments::check("probe_command", specs, arguments("extra", 60000)), refused);
    // The arguments object itself is the first level.
    QUV_ASSERT_ERROR(Arguments::check("probe_command", specs, arguments("payload", 128)), refused);
    QUV_ASSERT_OK(Arguments::check("probe_command", specs, arguments("payload", 127)));
}

TEST(Arguments, GettersReturnTheCheckedValues)
{
    const ArgSpec specs[] = { { "page", ArgKind::unsigned_32 }, { "message", ArgKind::integer },
        { "needs", ArgKind::list }, { "edit", ArgKind::record } };
    QUV_ASSERT_OK_AND_ASSIGN(Arguments checked,
        Arguments::check("probe_command", specs,
            json::parse(
                R"({"page": 4294967295, "message": -9223372036854775808, "needs": [1], "edit": ["m"]})")));
    // Both numbers are at the very end of their range, where a getter that went through a narrower
    // or differently signed type would change them: 4294967295 read as a signed 32-bit number
    // would be -1.
    EXPECT_EQ(checked.unsigned_32("page"), 4294967295u);
    EXPECT_EQ(checked.integer("message"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(checked.value("needs"), json::array({ 1 }));
    // A record sent as a sequence comes back as that sequence and is not turned into a map.
    EXPECT_EQ(checked.value("edit"), json::array({ "m" }));
}

TEST(Arguments, IntegerMapKeepsKeysInByteOrderAndTheLastOfATwiceGivenKey)
{
    const ArgSpec specs[] = { { "patch", ArgKind::integer_map } };
    QUV_ASSERT_OK_AND_ASSIGN(Arguments checked,
        Arguments::check("site_people_settings_update", specs,
            json::parse(R"({"patch": {"notify_app": 3, "Zeta": -2, "mail_news": 0, "notify_app": 5}})")));
    // Upper-case letters come before lower-case ones in byte order, so Zeta leads. Of the two
    // notify_app values the parser keeps the later one, so 5 stands and 3 is gone.
    std::map<std::string, std::int64_t> expected { { "Zeta", -2 }, { "mail_news", 0 }, { "notify_app", 5 } };
    EXPECT_EQ(checked.integer_map("patch"), expected);
}

} // namespace
} // namespace quv::dispatch::arguments_test
