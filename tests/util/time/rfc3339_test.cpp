/*
 * Checks that instants are written as RFC 3339 text, read back, and converted to and from Unix
 * milliseconds. Expected instants are built from a calendar day plus a duration, independently of
 * the functions under test. Separate tables cover writing, successful reading and the reason given
 * for each refusal, and a round trip then joins writer and reader.
 */
#include "util/time/rfc3339.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::util::time {
namespace {

using namespace std::chrono_literals;

// The duration may be negative or reach past the day: at(jan_31, -30min) is 23:30 on 30 January,
// and at(jan_31, 24h) is midnight on 1 February.
TimePoint at(date::sys_days day, std::chrono::microseconds since_midnight)
{
    return day + since_midnight;
}

constexpr auto nov_8 = date::sys_days(date::year(2026) / 11 / 8);

struct FormatCase {
    TimePoint point;
    Fraction fraction;
    std::string_view expected;
};

class Format : public testing::TestWithParam<FormatCase> { };

TEST_P(Format, WritesUtcWithTAndZ)
{
    EXPECT_EQ(format_rfc3339(GetParam().point, GetParam().fraction), GetParam().expected);
}

// Micros writes six digits even when they are zero. Trimmed drops trailing zeros, so 250000us
// becomes ".25" and 10us becomes ".00001", and it drops the dot too when nothing is left. None
// cuts and does not round: 999999us after 09:05:07 is still 09:05:07. One microsecond before the
// epoch must fall on the previous day, so day and second are rounded down, not towards zero.
INSTANTIATE_TEST_SUITE_P(Table, Format,
    testing::Values(FormatCase { at(nov_8, 15h + 58min + 35s + 116354us), Fraction::Micros,
                        "2026-11-08T15:58:35.116354Z" },
        FormatCase { at(nov_8, 15h + 58min + 35s), Fraction::Micros, "2026-11-08T15:58:35.000000Z" },
        FormatCase {
            at(nov_8, 15h + 58min + 35s + 116354us), Fraction::Trimmed, "2026-11-08T15:58:35.116354Z" },
        FormatCase { at(date::sys_days(date::year(2026) / 1 / 31), 9h + 5min + 7s + 250000us),
            Fraction::Trimmed, "2026-01-31T09:05:07.25Z" },
        FormatCase { at(nov_8, 9h + 5min + 7s), Fraction::Trimmed, "2026-11-08T09:05:07Z" },
        FormatCase { at(nov_8, 9h + 5min + 7s + 10us), Fraction::Trimmed, "2026-11-08T09:05:07.00001Z" },
        FormatCase { at(nov_8, 9h + 5min + 7s + 999999us), Fraction::None, "2026-11-08T09:05:07Z" },
        FormatCase { TimePoint {}, Fraction::Micros, "1970-01-01T00:00:00.000000Z" },
        FormatCase { TimePoint { -1us }, Fraction::Micros, "1969-12-31T23:59:59.999999Z" },
        FormatCase { at(date::sys_days(date::year(2024) / 2 / 29), 23h + 59min + 59s), Fraction::None,
            "2024-02-29T23:59:59Z" }));

struct ParseCase {
    std::string_view text;
    TimePoint expected;
};

class Parse : public testing::TestWithParam<ParseCase> { };

TEST_P(Parse, AppliesTheOffset)
{
    QUV_ASSERT_OK_AND_ASSIGN(TimePoint point, parse_rfc3339(GetParam().text));
    // On failure the message shows the parsed instant as readable text next to the raw values.
    EXPECT_EQ(point, GetParam().expected) << format_rfc3339(point, Fraction::Micros);
}

constexpr auto jan_31 = date::sys_days(date::year(2025) / 1 / 31);

// The offset is subtracted to reach UTC: 15:00+03:00 and 07:30-04:30 are both 12:00, and
// 00:30+01:00 falls on the day before. Digits after the sixth are cut, so .123456789 gives
// 123456us. Second 60 is accepted as a leap second and lands on the next midnight.
INSTANTIATE_TEST_SUITE_P(Table, Parse,
    testing::Values(ParseCase { "2025-01-31T12:00:00Z", at(jan_31, 12h) },
        ParseCase { "2025-01-31t12:00:00z", at(jan_31, 12h) },
        ParseCase { "2025-01-31 12:00:00Z", at(jan_31, 12h) },
        ParseCase { "2025-01-31T15:00:00+03:00", at(jan_31, 12h) },
        ParseCase { "2025-01-31T07:30:00-04:30", at(jan_31, 12h) },
        ParseCase { "2025-01-31T12:00:00-00:00", at(jan_31, 12h) },
        ParseCase { "2025-01-31T00:30:00+01:00", at(jan_31, -30min) },
        ParseCase { "2025-01-31T12:00:00.5Z", at(jan_31, 12h + 500ms) },
        ParseCase { "2025-01-31T12:00:00.123456Z", at(jan_31, 12h + 123456us) },
        ParseCase { "2025-01-31T12:00:00.123456789Z", at(jan_31, 12h + 123456us) },
        ParseCase { "2025-01-31T23:59:60Z", at(jan_31, 24h) },
        ParseCase { "2024-02-29T00:00:00Z", date::sys_days(date::year(2024) / 2 / 29) },
        ParseCase { "1970-01-01T00:00:00Z", TimePoint {} },
        ParseCase { "2026-11-08T15:58:35.116354Z", at(nov_8, 15h + 58min + 35s + 116354us) }));

struct ErrorCase {
    std::string_view text;
    std::string_view error;
};

class ParseErrors : public testing::TestWithParam<ErrorCase> { };

TEST_P(ParseErrors, NameTheReason)
{
    QUV_ASSERT_ERROR(parse_rfc3339(GetParam().text), std::string(GetParam().error));
}

// The reason depends on how the reading fails. Text that stops too early, even inside the offset
// as in "+03", is a premature end; a wrong character, such as the missing colon in "+0300", is
// invalid. Well-formed fields with impossible values are out of range: 29 February 2025 does not
// exist, and second 61 is refused though 60 is not. Anything after a complete offset, even one
// space, is trailing input.
INSTANTIATE_TEST_SUITE_P(Table, ParseErrors,
    testing::Values(ErrorCase { "", "premature end of input" },
        ErrorCase { "2025-01-31", "premature end of input" },
        ErrorCase { "2025-01-31T12:00", "premature end of input" },
        ErrorCase { "2025-01-31T12:00:00", "premature end of input" },
        ErrorCase { "2025-01-31T12:00:00.", "premature end of input" },
        ErrorCase { "2025-01-31T12:00:00+03", "premature end of input" },
        ErrorCase { "2025-01-31T12:00:00.Z", "input contains invalid characters" },
        ErrorCase { "2025-01-31T12:00:00+0300", "input contains invalid characters" },
        ErrorCase { "2025/01/31T12:00:00Z", "input contains invalid characters" },
        ErrorCase { "2025-01-31X12:00:00Z", "input contains invalid characters" },
        ErrorCase { "25-01-31T12:00:00Z", "input contains invalid characters" },
        ErrorCase { " 2025-01-31T12:00:00Z", "input contains invalid characters" },
        ErrorCase { "2025-1-31T12:00:00Z", "input contains invalid characters" },
        ErrorCase { "2025-01-31T12:00:00UTC", "input contains invalid characters" },
        ErrorCase { "2025-02-29T12:00:00Z", "input is out of range" },
        ErrorCase { "2025-13-01T12:00:00Z", "input is out of range" },
        ErrorCase { "2025-00-10T12:00:00Z", "input is out of range" },
        ErrorCase { "2025-01-00T12:00:00Z", "input is out of range" },
        ErrorCase { "2025-01-31T24:00:00Z", "input is out of range" },
        ErrorCase { "2025-01-31T12:60:00Z", "input is out of range" },
        ErrorCase { "2025-01-31T12:00:61Z", "input is out of range" },
        ErrorCase { "2025-01-31T12:00:00+24:00", "input is out of range" },
        ErrorCase { "2025-01-31T12:00:00Z ", "trailing input" },
        ErrorCase { "2025-01-31T12:00:00ZZ", "trailing input" }));

TEST(Rfc3339, FormatThenParseIsTheSameInstant)
{
    for (TimePoint point : { at(nov_8, 1us), at(nov_8, 23h + 59min + 59s + 999999us), TimePoint {} }) {
        // Fraction::None is left out because it loses the part below a second: the point 1us after
        // midnight would come back as midnight.
        for (Fraction fraction : { Fraction::Micros, Fraction::Trimmed }) {
            QUV_ASSERT_OK_AND_ASSIGN(TimePoint back, parse_rfc3339(format_rfc3339(point, fraction)));
            EXPECT_EQ(back, point);
        }
    }
}

TEST(UnixMillis, RoundsDownAndConvertsBack)
{
    EXPECT_EQ(unix_millis(TimePoint { 1999us }), 1);
    // Rounding goes towards the past, so -1us belongs to millisecond -1. Cutting towards zero
    // would give 0 and merge it with the first millisecond after the epoch.
    EXPECT_EQ(unix_millis(TimePoint { -1us }), -1);
    // 31 January 2025 is day 20119 after the epoch: 20119 * 86400 + 43200 = 1738324800 seconds,
    // times 1000.
    EXPECT_EQ(unix_millis(at(jan_31, 12h)), 1738324800000);
    EXPECT_EQ(from_unix_millis(1738324800000), at(jan_31, 12h));
}

} // namespace
} // namespace quv::util::time
