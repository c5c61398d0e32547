/*
 * Pins how loosely typed JSON becomes signed 64-bit numbers, alone, in rows and in maps. Each
 * value in the table is read twice, once as an optional and once with zero standing in for no
 * number. Inside rows and maps an unreadable element also becomes zero, so it keeps its place or
 * key.
 */
#include <gtest/gtest.h>

#include "site/manage/numbers.h"

#include <limits>

namespace quv::site::manage {
namespace {

constexpr auto max = std::numeric_limits<std::int64_t>::max();
constexpr auto min = std::numeric_limits<std::int64_t>::min();

TEST(ManagementNumbers, read_one_rule)
{
    struct Row {
        const char* value;
        std::optional<std::int64_t> number;
    };
    // Text and JSON numbers differ: "1.5" as text is no number, while a bare 1.9 is cut towards
    // zero to 1. Text too large for 64 bits gives nothing, but an oversized number is clamped to
    // the nearest limit.
    const Row rows[] = {
        { "42", 42 },
        { "-42", -42 },
        { R"(" 42 ")", 42 },
        { R"("+7")", 7 },
        { R"("-7")", -7 },
        { R"("4 2")", std::nullopt },
        { R"("0x10")", std::nullopt },
        { R"("1.5")", std::nullopt },
        { R"("")", std::nullopt },
        { R"("+")", std::nullopt },
        { R"("99999999999999999999")", std::nullopt },
        { "1.9", 1 },
        { "-1.9", -1 },
        { "1e3", 1000 },
        { "1e300", max },
        { "-1e300", min },
        { "18446744073709551615", max },
        { "true", 1 },
        { "false", 0 },
        { "null", std::nullopt },
        { "[]", std::nullopt },
        { "{}", std::nullopt },
    };
    for (const auto& row : rows) {
        auto value = nlohmann::json::parse(row.value);
        EXPECT_EQ(lenient_opt_i64(value), row.number) << row.value;
        EXPECT_EQ(lenient_i64(value), row.number.value_or(0)) << row.value;
    }
}

TEST(ManagementNumbers, rows_keep_a_place_for_every_element)
{
    using Rows = std::vector<std::vector<std::int64_t>>;
    // The 5 is not a list, yet it leaves an empty row so later rows keep their index.
    EXPECT_EQ(lenient_i64_rows(nlohmann::json::parse(R"([[1,"2",true],5,[]])")), (Rows { { 1, 2, 1 }, {}, {} }));
    EXPECT_EQ(lenient_i64_rows(nlohmann::json::parse(R"([[1,"2",null],"x",[]])")), (Rows { { 1, 2, 0 }, {}, {} }));
    // JSON held inside a string is not parsed a second time.
    EXPECT_EQ(lenient_i64_rows(nlohmann::json::parse(R"("[[1]]")")), Rows {});
    EXPECT_EQ(lenient_i64_rows(nlohmann::json::parse(R"({"a":[1]})")), Rows {});
}

TEST(ManagementNumbers, maps_keep_every_key_in_byte_order)
{
    using Map = std::map<std::string, std::int64_t>;
    // Byte order puts "B" before "a".
    EXPECT_EQ(lenient_i64_map(nlohmann::json::parse(R"({"b":"3","a":null,"B":-2,"c":false})")),
        (Map { { "B", -2 }, { "a", 0 }, { "b", 3 }, { "c", 0 } }));
    EXPECT_EQ(lenient_i64_map(nlohmann::json::parse(R"({"a":1,"a":2})")), (Map { { "a", 2 } }));
    EXPECT_EQ(lenient_i64_map(nlohmann::json::parse(R"([["a",1]])")), Map {});
}

} // namespace
} // namespace quv::site::manage
