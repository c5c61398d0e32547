/*
 * Exercises the JSON reader and writer that work from record tables. Each test type has a
 * constexpr Record listing its fields, and its read_value and write_value overloads hand that
 * table to read_record or write_record, so that read_text() and write_text() can deal with the
 * type. The tests fix the exact error texts and columns, the object and array forms of a record,
 * the handling of unknown and repeated keys, and the reading of plain values, maps and lists
 * without a record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/result_assertions.h"
#include "util/json/record.h"

namespace quv::util::json::testing_records {

struct Inner {
    std::uint64_t n = 0;
    friend bool operator==(const Inner&, const Inner&) = default;
};

// Has a member for each kind of field the reader treats differently. The tests build it by
// position, so a change in member order changes what their expected values mean.
struct Sample {
    std::string name;
    std::uint64_t count = 0;
    std::optional<std::uint64_t> stars;
    std::vector<std::string> tags;
    bool flag = false;
    std::optional<Inner> inner;
    // Narrower than count, to test a number that fits 64 bits but not 32.
    std::uint32_t small = 0;
    friend bool operator==(const Sample&, const Sample&) = default;
};

// The name given here is what error texts show as the expected type.
constexpr Record<Inner, 1> inner_record { "struct Inner", { field<&Inner::n>("n") } };

// The order of the fields matters: it is the order of writing and the order of the elements when a
// record is sent as an array. "title" is a second key accepted for name. A defaulted field may be
// missing from an object or from the end of an array, while an optional one may be missing from an
// object but still needs its place in an array. Emit::when_present leaves an empty member out when
// writing.
constexpr Record<Sample, 7> sample_record { "struct Sample",
    {
        field<&Sample::name>("name", Presence::required, Emit::always, { "title" }),
        field<&Sample::count>("count"),
        field<&Sample::stars>("stars", Presence::optional, Emit::when_present),
        field<&Sample::tags>("tags", Presence::defaulted),
        field<&Sample::flag>("flag", Presence::defaulted),
        field<&Sample::inner>("inner", Presence::defaulted, Emit::when_present),
        field<&Sample::small>("small", Presence::defaulted),
    } };

// Also serves the inner member of Sample and Strict, which is why a mistake in there is reported
// against Inner's own fields.
Status read_value(Value& value, Inner& out, Cursor& cursor)
{
    return read_record(value, out, cursor, inner_record);
}
Status read_value(Value& value, Sample& out, Cursor& cursor)
{
    return read_record(value, out, cursor, sample_record);
}
// Refuses keys it does not declare; the records inside it keep their own
// rule.
struct Strict {
    std::uint64_t a = 0;
    std::optional<Inner> inner;
    friend bool operator==(const Strict&, const Strict&) = default;
};

// Without the last argument, as in the two records above, unknown keys are skipped.
constexpr Record<Strict, 2> strict_record { "struct Strict",
    {
        field<&Strict::a>("a"),
        field<&Strict::inner>("inner", Presence::defaulted),
    },
    UnknownKeys::refused };

Status read_value(Value& value, Strict& out, Cursor& cursor)
{
    return read_record(value, out, cursor, strict_record);
}
void write_value(Ordered& out, const Strict& in)
{
    write_record(out, in, strict_record);
}

void write_value(Ordered& out, const Inner& in)
{
    write_record(out, in, inner_record);
}
// Uses the same table as the reader, so names and order cannot drift apart between the two
// directions.
void write_value(Ordered& out, const Sample& in)
{
    write_record(out, in, sample_record);
}

namespace {

struct ErrorCase {
    const char* label;
    const char* text;
    const char* error;
    // Hidden drops the "at line, column" ending from the text, and rows that do not name it get
    // the shown form.
    Positions positions = Positions::shown;
};

// GoogleTest finds this by the argument's namespace and prints the label for a parameter, not its
// raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.label;
}

class RecordErrors : public testing::TestWithParam<ErrorCase> { };

TEST_P(RecordErrors, GiveTheReaderText)
{
    // Every row is read as a Sample, so "expected struct Sample" and the field names come from
    // sample_record.
    QUV_ASSERT_ERROR(read_text<Sample>(GetParam().text, GetParam().positions), GetParam().error);
}

// Columns count from 1 and mostly name the last character read. A missing field is reported at the
// closing brace, column 11 of {"count":1}. A repeated key is reported just before its colon, so a
// blank there moves 18 to 19. A wrong number or string is reported at its end, but a wrong array
// or object just before its bracket, since it is not entered. An integer beyond 64 bits is
// described as floating point, having been parsed as one. A key sent with null still counts as
// seen.
INSTANTIATE_TEST_SUITE_P(Cases, RecordErrors,
    testing::Values(ErrorCase { "missing", R"({"count":1})", "missing field `name` at line 1 column 11" },
        ErrorCase { "missing_first_in_order", R"({})", "missing field `name` at line 1 column 2" },
        ErrorCase {
            "missing_on_later_line", "{\n  \"name\": \"a\"\n}", "missing field `count` at line 3 column 1" },
        ErrorCase { "duplicate", R"({"name":"a","name":"b","count":1})",
            "duplicate field `name` at line 1 column 18" },
        ErrorCase { "duplicate_by_alias", R"({"name":"a","title":"b","count":1})",
            "duplicate field `name` at line 1 column 19" },
        ErrorCase { "duplicate_space_before_colon", R"({"count":1,"count" :2})",
            "duplicate field `count` at line 1 column 19" },
        ErrorCase { "duplicate_by_escaped_key", R"({"name":"a","na\u006de":"b","count":1})",
            "duplicate field `name` at line 1 column 23" },
        ErrorCase { "invalid_escape_in_key", R"({"na\qme":"a","count":1})", "invalid escape at line 1 column 10" },
        ErrorCase { "float_for_u64", R"({"name":"a","count":1.5})",
            "invalid type: floating point `1.5`, expected u64 at line 1 column 23" },
        ErrorCase { "whole_float_for_u64", R"({"name":"a","count":2.0})",
            "invalid type: floating point `2.0`, expected u64 at line 1 column 23" },
        ErrorCase { "exponent_for_u64", R"({"name":"a","count":1e3})",
            "invalid type: floating point `1000.0`, expected u64 at line 1 column 23" },
        ErrorCase { "negative_for_u64", R"({"name":"a","count":-1})",
            "invalid value: integer `-1`, expected u64 at line 1 column 22" },
        ErrorCase { "too_big_for_u64", R"({"name":"a","count":18446744073709551616})",
            "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 40" },
        ErrorCase { "too_big_for_u32", R"({"name":"a","count":1,"small":5000000000})",
            "invalid value: integer `5000000000`, expected u32 at line 1 column 40" },
        ErrorCase {
            "huge_for_u64", R"({"name":"a","count":1e400})", "number out of range at line 1 column 25" },
        ErrorCase { "string_for_u64", R"({"name":"a","count":"5"})",
            "invalid type: string \"5\", expected u64 at line 1 column 23" },
        ErrorCase { "escaped_string_shown_as_debug", R"({"name":"a","count":"a\"b\n"})",
            "invalid type: string \"a\\\"b\\n\", expected u64 at line 1 column 28" },
        ErrorCase { "null_for_u64", R"({"name":"a","count":null})",
            "invalid type: null, expected u64 at line 1 column 24" },
        ErrorCase { "bool_for_u64", R"({"name":"a","count":true})",
            "invalid type: boolean `true`, expected u64 at line 1 column 24" },
        ErrorCase { "array_for_u64", R"({"name":"a","count":[1]})",
            "invalid type: sequence, expected u64 at line 1 column 20" },
        ErrorCase { "object_for_u64", R"({"name":"a","count":{}})",
            "invalid type: map, expected u64 at line 1 column 20" },
        ErrorCase { "integer_for_string", R"({"name":5,"count":1})",
            "invalid type: integer `5`, expected a string at line 1 column 9" },
        ErrorCase { "null_for_defaulted_list", R"({"name":"a","count":1,"tags":null})",
            "invalid type: null, expected a sequence at line 1 column 33" },
        ErrorCase { "string_for_bool", R"({"name":"a","count":1,"flag":"yes"})",
            "invalid type: string \"yes\", expected a boolean at line 1 column 34" },
        ErrorCase { "wrong_member_inside_list", R"({"name":"a","count":1,"tags":["x",2]})",
            "invalid type: integer `2`, expected a string at line 1 column 35" },
        ErrorCase { "nested_record", R"({"name":"a","count":1,"inner":{"n":-3}})",
            "invalid value: integer `-3`, expected u64 at line 1 column 37" },
        ErrorCase { "nested_missing", R"({"name":"a","count":1,"inner":{}})",
            "missing field `n` at line 1 column 32" },
        ErrorCase { "string_for_record", R"("x")",
            "invalid type: string \"x\", expected struct Sample at line 1 column 3" },
        ErrorCase { "duplicate_after_null", R"({"name":"a","count":1,"inner":null,"x":1,"inner":5})",
            "duplicate field `inner` at line 1 column 48" },
        ErrorCase { "integer_for_record", R"(  12 )",
            "invalid type: integer `12`, expected struct Sample at line 1 column 4" },
        ErrorCase { "short_array", R"(["a"])",
            "invalid length 1, expected struct Sample with 7 elements at line 1 column 5" },
        ErrorCase { "empty_array", R"([])",
            "invalid length 0, expected struct Sample with 7 elements at line 1 column 2" },
        ErrorCase {
            "long_array", R"(["a",1,null,[],true,null,1,9])", "trailing characters at line 1 column 28" },
        ErrorCase { "long_array_hidden", R"(["a",1,null,[],true,null,1,9,10])",
            "invalid length 9, expected fewer elements in array", Positions::hidden },
        ErrorCase { "missing_hidden", R"({"count":1})", "missing field `name`", Positions::hidden },
        ErrorCase { "type_hidden", R"({"name":"a","count":-1})", "invalid value: integer `-1`, expected u64",
            Positions::hidden },
        ErrorCase { "trailing", R"({"name":"a","count":1} x)", "trailing characters at line 1 column 24" },
        ErrorCase {
            "second_document", "{\"name\":\"a\",\"count\":1}\n{}", "trailing characters at line 2 column 1" },
        ErrorCase { "empty", "", "EOF while parsing a value at line 1 column 0" }));

TEST(RecordReader, ReadsAnObjectInAnyOrderSkippingUnknownKeys)
{
    // The unknown key zzz comes twice, once with a nested value, and is skipped both times: the
    // check for repeats covers declared fields only. The escaped key spells name and has to match
    // after unescaping.
    QUV_ASSERT_OK_AND_ASSIGN(auto sample,
        read_text<Sample>(R"({"zzz":{"deep":[1,{"a":null}]},"count":7,"zzz":1,"na\u006de":"é","stars":null,
            "inner":{"n":3},"tags":["a","b"]})"));
    // flag and small were not sent and keep false and 0, while the null for stars reads as an
    // absent value.
    EXPECT_EQ(sample, (Sample { "é", 7, std::nullopt, { "a", "b" }, false, Inner { 3 }, 0 }));
}

TEST(RecordReader, RefusesUnknownKeysOnlyWhereTheRecordAsks)
{
    // The key "extra" sits in Inner, whose record skips unknown keys. The refusal in Strict does
    // not reach down into it.
    QUV_ASSERT_OK_AND_ASSIGN(auto strict, read_text<Strict>(R"({"inner":{"n":2,"extra":1},"a":1})"));
    EXPECT_EQ(strict, (Strict { 1, Inner { 2 } }));
    // The array form has no keys to refuse, and inner may be left off the end because it is
    // defaulted.
    QUV_ASSERT_OK_AND_ASSIGN(auto array, read_text<Strict>(R"([3])"));
    EXPECT_EQ(array, (Strict { 3, std::nullopt }));
    QUV_ASSERT_ERROR(read_text<Strict>(R"({"a":1, "x" : 2})"),
        "unknown field `x`, expected `a` or `inner` at line 1 column 12");
    // The unknown key is refused although the required field follows it.
    QUV_ASSERT_ERROR(read_text<Strict>(R"({"b":1,"a":1})", Positions::hidden),
        "unknown field `b`, expected `a` or `inner`");
    // The key is unescaped before it is looked up and shown, but the column counts the text as
    // sent, where the escape takes six characters.
    QUV_ASSERT_ERROR(read_text<Strict>(R"({"a":1,"\u0078" :2})"),
        "unknown field `x`, expected `a` or `inner` at line 1 column 16");
    // The unknown key is refused before a missing field is looked for.
    QUV_ASSERT_ERROR(read_text<Strict>(R"({"x":1})", Positions::hidden), "unknown field `x`, expected `a` or `inner`");
}

// A string reads as its text whether it is taken as it stands (no escapes)
// or unescaped, wherever the escape falls and whatever blanks follow it.
TEST(RecordReader, ReadsStringsAsTheirText)
{
    struct Case {
        const char* json;
        const char* name;
    };
    // The rows vary what follows the string (a comma, blanks, a line break, the end of the object)
    // and where an escape stands: at the start, at the end, in the middle, or nowhere.
    const Case cases[] = {
        { R"({"name":"plain","count":1})", "plain" },
        { R"({"name" : "blanks after"  ,"count":1})", "blanks after" },
        { "{\"count\":1,\"name\":\"last\"\n\t}", "last" },
        { R"({"name":"","count":1})", "" },
        { R"({"name":"\"quoted\"","count":1})", "\"quoted\"" },
        { R"({"name":"ends in \\","count":1})", "ends in \\" },
        { R"({"name":"caf\u00e9 au lait","count":1})", "café au lait" },
        { R"(["array \/ form", 1, null])", "array / form" },
    };
    for (const auto& c : cases) {
        QUV_ASSERT_OK_AND_ASSIGN(auto sample, read_text<Sample>(c.json));
        EXPECT_EQ(sample.name, c.name) << c.json;
        // The same text is read again as a free value, so that the record reader and the value
        // reader must agree on what a string says.
        QUV_ASSERT_OK_AND_ASSIGN(auto value, read_text<nlohmann::json>(c.json));
        // In the array row the name is element 0, the first field of the record.
        EXPECT_EQ(value.is_array() ? value[0] : value["name"], c.name) << c.json;
    }
    // A bad escape in a record's string field comes out as a type error that does not show the
    // content. The free value in the next check names the escape itself. Both point at column 16,
    // the closing quote.
    QUV_ASSERT_ERROR(read_text<Sample>(R"({"name":"bad \q","count":1})"),
        "invalid type: string, expected a string at line 1 column 16");
    QUV_ASSERT_ERROR(read_text<nlohmann::json>(R"({"name":"bad \q"})"), "invalid escape at line 1 column 16");
}

TEST(RecordReader, ReadsAnArrayInFieldOrderWithDefaultedTail)
{
    // The three elements fill name, count and stars. The other four fields are defaulted, so the
    // array may end there.
    QUV_ASSERT_OK_AND_ASSIGN(auto sample, read_text<Sample>(R"(["a", 1, 5])"));
    EXPECT_EQ(sample, (Sample { "a", 1, 5, {}, false, std::nullopt, 0 }));
}

TEST(RecordReader, AcceptsAnAliasAndNegativeZero)
{
    // The minus sign alone does not make the number negative: -0 is accepted for an unsigned
    // field, whereas -1 is refused in the table above.
    QUV_ASSERT_OK_AND_ASSIGN(auto sample, read_text<Sample>(R"({"title":"t","count":-0})"));
    EXPECT_EQ(sample.name, "t");
    EXPECT_EQ(sample.count, 0u);
}

TEST(RecordReader, OptionalMemberStillNeedsItsArraySlot)
{
    // stars is optional, yet the array stops before its place and is refused. A null there would
    // fill it, as in the array row of the string test. Column 8 is the closing bracket.
    QUV_ASSERT_ERROR(read_text<Sample>(R"(["a", 1])"),
        "invalid length 2, expected struct Sample with 7 elements at line 1 column 8");
}

TEST(RecordReader, WritesInFieldOrderLeavingOutAbsentMembers)
{
    Sample sample { "a", 2, std::nullopt, { "x" }, true, std::nullopt, 9 };
    // stars and inner are empty and marked when_present, so their keys are left out altogether and
    // not written as null.
    EXPECT_EQ(write_text(sample), R"({"name":"a","count":2,"tags":["x"],"flag":true,"small":9})");
    sample.stars = 4;
    sample.inner = Inner { 1 };
    // Once set, both appear at their place in the record and not at the end.
    EXPECT_EQ(write_text(sample),
        R"({"name":"a","count":2,"stars":4,"tags":["x"],"flag":true,"inner":{"n":1},"small":9})");
    // The pretty layout differs only in blanks, so reading it back must give an equal value.
    QUV_ASSERT_OK_AND_ASSIGN(auto again, read_text<Sample>(write_text(sample, Layout::pretty)));
    EXPECT_EQ(again, sample);
}

TEST(ValueReader, KeepsAnyValueAsSentWithLastOfRepeatedKeys)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto value,
        read_text<nlohmann::json>(
            R"({"b":[1,-2,1.5,"x",true,null,{}],"a":{"k":1,"k":2},"big":18446744073709551615})"));
    // A whole number without a sign is stored as unsigned, the type that has room for the largest
    // 64-bit value further down.
    EXPECT_EQ(value["b"][0].type(), nlohmann::json::value_t::number_unsigned);
    EXPECT_EQ(value["b"][1].get<std::int64_t>(), -2);
    EXPECT_EQ(value["b"][2].get<double>(), 1.5);
    // In a free value the last of two equal keys wins, while a record refuses a repeated field.
    EXPECT_EQ(value["a"]["k"], 2);
    EXPECT_EQ(value["big"].get<std::uint64_t>(), 18446744073709551615ULL);
    // Columns start again on each line: the number on the second line ends at column 6. Here an
    // overflow is an error, although parse_number() itself returns infinity.
    QUV_ASSERT_ERROR(read_text<nlohmann::json>("[1,\n-2e999]"), "number out of range at line 2 column 6");
    // The keys come out sorted, a before b, because nlohmann::json keeps objects in a sorted map.
    // The order in which they were sent is lost.
    EXPECT_EQ(to_text(value), R"({"a":{"k":2},"b":[1,-2,1.5,"x",true,null,{}],"big":18446744073709551615})");
}

TEST(ValueReader, ReadsScalarDocuments)
{
    // Blanks before and after the document are skipped, but any other text after the value is
    // refused, as the next check shows.
    QUV_ASSERT_OK_AND_ASSIGN(auto text, read_text<std::string>(R"( "a b" )"));
    EXPECT_EQ(text, "a b");
    QUV_ASSERT_ERROR(read_text<std::string>(R"("a b" 6)"), "trailing characters at line 1 column 7");
    QUV_ASSERT_OK_AND_ASSIGN(auto number, read_text<std::uint64_t>("42"));
    EXPECT_EQ(number, 42u);
    // The expected type is named as u64 here too, with the column at the last digit.
    QUV_ASSERT_ERROR(
        read_text<std::uint64_t>("-42"), "invalid value: integer `-42`, expected u64 at line 1 column 3");
}

TEST(ValueReader, ReadsMapsAndNestedContainers)
{
    // The extra parentheses keep the commas between the template arguments from being taken as
    // separators of the macro's arguments.
    QUV_ASSERT_OK_AND_ASSIGN(auto value,
        (read_text<std::map<std::string, std::vector<std::optional<std::uint32_t>>>>(
            R"({"x":[1,null],"a":[]})")));
    EXPECT_EQ(value.size(), 2u);
    // A null inside the list becomes an empty element, so the list keeps its length and positions.
    EXPECT_EQ(value["x"], (std::vector<std::optional<std::uint32_t>> { 1, std::nullopt }));
    // The array is refused before its bracket is read, and nothing stands in front of it, hence
    // column 0.
    QUV_ASSERT_ERROR((read_text<std::map<std::string, int>>("[1]")),
        "invalid type: sequence, expected a map at line 1 column 0");
}

} // namespace
} // namespace quv::util::json::testing_records
