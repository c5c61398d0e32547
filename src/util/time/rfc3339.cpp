/*
 * Turns instants into RFC 3339 text and back. Parsing walks the text once from left to right
 * through a Reader, whose position is the state the steps share, so the reads must stay in the
 * order of the format. The first step that fails decides the message. Date and time of day are
 * tested for range once the whole text has been read, and the offset is applied last to reach UTC.
 */
#include "util/time/rfc3339.h"

#include <optional>

#include <date/date.h>
#include <fmt/format.h>

namespace quv::util::time {
namespace {

constexpr const char* too_short = "premature end of input";
constexpr const char* invalid = "input contains invalid characters";
constexpr const char* out_of_range = "input is out of range";
constexpr const char* too_long = "trailing input";

// Reads fixed-width fields off the front of the text.
class Reader {
public:
    explicit Reader(std::string_view text)
        : m_text(text)
    {
    }

    // Takes exactly count digits; callers ask for at most four, which keeps the value far inside
    // an int.
    Result<int> digits(std::size_t count)
    {
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (m_position >= m_text.size())
                return fail(too_short);
            char c = m_text[m_position];
            if (c < '0' || c > '9')
                return fail(invalid);
            value = value * 10 + (c - '0');
            ++m_position;
        }
        return value;
    }

    Status expect(std::string_view choices)
    {
        if (m_position >= m_text.size())
            return fail(too_short);
        if (choices.find(m_text[m_position]) == choices.npos)
            return fail(invalid);
        ++m_position;
        return {};
    }

    std::optional<char> peek() const
    {
        return m_position < m_text.size() ? std::optional<char>(m_text[m_position]) : std::nullopt;
    }
    // The position is not tested here, so a caller must first have seen a character with peek().
    char take() { return m_text[m_position++]; }
    bool at_end() const { return m_position == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

Status check(bool in_range)
{
    return in_range ? Status {} : fail(out_of_range);
}

Result<std::chrono::microseconds> read_fraction(Reader& reader)
{
    std::int64_t micros = 0;
    int digits = 0;
    while (reader.peek() && *reader.peek() >= '0' && *reader.peek() <= '9') {
        int digit = reader.take() - '0';
        // Digits after the sixth are taken but not added, which cuts rather than rounds: .1234567
        // gives 123456.
        if (digits < 6)
            micros = micros * 10 + digit;
        ++digits;
    }
    if (digits == 0)
        return fail(reader.at_end() ? too_short : invalid);
    // Scales a short fraction up to microseconds: .25 has read 25 after two digits, and four more
    // rounds make it 250000.
    for (; digits < 6; ++digits)
        micros *= 10;
    return std::chrono::microseconds(micros);
}

Result<std::chrono::minutes> read_offset(Reader& reader)
{
    if (!reader.peek())
        return fail(too_short);
    char sign = reader.take();
    if (sign == 'Z' || sign == 'z')
        return std::chrono::minutes(0);
    if (sign != '+' && sign != '-')
        return fail(invalid);
    int hours = QUV_TRY(reader.digits(2));
    QUV_TRY(reader.expect(":"));
    int minutes = QUV_TRY(reader.digits(2));
    QUV_TRY(check(hours <= 23 && minutes <= 59));
    std::chrono::minutes offset(hours * 60 + minutes);
    return sign == '-' ? -offset : offset;
}

} // namespace

std::string format_rfc3339(TimePoint point, Fraction fraction)
{
    // Rounding down rather than towards zero keeps the time of day non-negative before 1970: one
    // microsecond before the epoch is 1969-12-31 at 23:59:59.999999.
    auto day = std::chrono::floor<date::days>(point);
    date::year_month_day ymd(day);
    date::hh_mm_ss<std::chrono::microseconds> clock(point - day);
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), clock.hours().count(),
        clock.minutes().count(), clock.seconds().count());
    std::string micros = fmt::format("{:06}", clock.subseconds().count());
    // For six zeros the search returns npos, and npos + 1 wraps to 0, so the whole string goes and
    // no point is written below.
    if (fraction == Fraction::Trimmed)
        micros.erase(micros.find_last_not_of('0') + 1);
    if (fraction != Fraction::None && !micros.empty())
        out += "." + micros;
    out += 'Z';
    return out;
}

Result<TimePoint> parse_rfc3339(std::string_view text)
{
    Reader reader(text);
    int year = QUV_TRY(reader.digits(4));
    QUV_TRY(reader.expect("-"));
    int month = QUV_TRY(reader.digits(2));
    QUV_TRY(reader.expect("-"));
    int day = QUV_TRY(reader.digits(2));
    QUV_TRY(reader.expect("Tt "));
    int hour = QUV_TRY(reader.digits(2));
    QUV_TRY(reader.expect(":"));
    int minute = QUV_TRY(reader.digits(2));
    QUV_TRY(reader.expect(":"));
    int second = QUV_TRY(reader.digits(2));
    std::chrono::microseconds fraction(0);
    if (reader.peek() == '.') {
        reader.take();
        fraction = QUV_TRY(read_fraction(reader));
    }
    std::chrono::minutes offset = QUV_TRY(read_offset(reader));
    if (!reader.at_end())
        return fail(too_long);

    date::year_month_day ymd(
        date::year(year), date::month(static_cast<unsigned>(month)), date::day(static_cast<unsigned>(day)));
    // ymd.ok() knows month lengths and leap years, so 2026-02-29 fails here. A bare 2026-13-01
    // never gets this far and reports a premature end instead.
    QUV_TRY(check(ymd.ok() && hour <= 23 && minute <= 59 && second <= 60));
    TimePoint local = date::sys_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute)
        + std::chrono::seconds(second) + fraction;
    // A local time ahead of UTC has a positive offset: 12:00+02:00 becomes 10:00Z.
    return local - offset;
}

} // namespace quv::util::time
