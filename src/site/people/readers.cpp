/*
 * Turns loosely typed JSON values into text and epoch milliseconds, answering the empty text or
 * none where a value does not read. `iso_ms` takes a date-time apart from the outside in: the date
 * before the "T", then the zone, the fraction and the clock. Only when the pieces have been read
 * does it do the arithmetic, in overflow-checked 64-bit steps. The helpers keep no state and work
 * on views into the caller's text.
 */
#include "site/people/readers.h"

#include "site/models/decimal.h"
#include "util/text/unicode.h"

#include <array>
#include <charconv>

#include <date/date.h>

namespace quv::site::people {

namespace {

// An optional sign, then ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> integer_of(std::string_view text)
{
    // `from_chars` takes a minus sign but no plus, so the plus is removed by hand. The digit test
    // behind it keeps "+-5" from being read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return std::nullopt;
    }
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up, so "12a" is refused; an empty text fails with an error code.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// The first N pieces of `text` between `separator`s; none where the text
// has fewer.
template<std::size_t N>
std::array<std::optional<std::string_view>, N> pieces(std::string_view text, char separator)
{
    std::array<std::optional<std::string_view>, N> out;
    for (std::size_t index = 0; index < N; ++index) {
        auto at = text.find(separator);
        // An empty piece differs from a missing one. "10:20:" gives an empty third piece, which
        // `integer_of` refuses, while "10:20" leaves the third unset and `iso_ms` takes 0 seconds.
        out[index] = text.substr(0, at);
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
    return out;
}

bool mul(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    return !__builtin_mul_overflow(a, b, &out);
}

bool add(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    return !__builtin_add_overflow(a, b, &out);
}

// Days since 1970-01-01 in the proleptic Gregorian calendar; a day past the
// month's end carries into the next month. None for a year the calendar
// does not hold.
std::optional<std::int64_t> days_since_epoch(std::int64_t year, unsigned month, unsigned day)
{
    // Compared in 64 bits before the cast to int, so a huge year cannot wrap into a valid one.
    if (year < static_cast<int>(date::year::min()) || year > static_cast<int>(date::year::max()))
        return std::nullopt;
    // Counting from the first of the month lets a late day carry over: 2023-02-30 is February 1
    // plus 29 days, March 2.
    auto first = date::sys_days(date::year(static_cast<int>(year)) / date::month(month) / date::day(1));
    return (first + date::days(day - 1)).time_since_epoch().count();
}

// Takes a trailing "±hh:mm" off the clock and answers it in minutes east of
// UTC; 0 when the clock ends otherwise, none for an offset out of range.
std::optional<std::int64_t> take_offset(std::string_view& clock)
{
    constexpr std::string_view shape = "+00:00";
    // A clock no longer than the offset shape has no room for a time before it, so it stays
    // untouched.
    if (clock.size() <= shape.size())
        return 0;
    auto zone = clock.substr(clock.size() - shape.size());
    auto digit = [&](std::size_t at) { return zone[at] >= '0' && zone[at] <= '9'; };
    if ((zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !digit(1) || !digit(2) || !digit(4) || !digit(5))
        return 0;
    auto hours = (zone[1] - '0') * 10 + (zone[2] - '0');
    auto minutes = (zone[4] - '0') * 10 + (zone[5] - '0');
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // Only a well-formed offset within range is cut off, which leaves the caller a bare clock.
    // "+03:30" answers 210 and "-03:30" answers -210.
    clock.remove_suffix(shape.size());
    std::int64_t offset = hours * 60 + minutes;
    return zone[0] == '-' ? -offset : offset;
}

} // namespace

std::string lenient_text(const nlohmann::json& value)
{
    return models::lenient_text(value).value_or(std::string());
}

std::optional<std::int64_t> lenient_time(const nlohmann::json& value)
{
    if (value.is_number())
        return models::lenient_int(value);
    if (!value.is_string())
        return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    // Decimal text is tried first, so "1700000000000" counts as milliseconds; only text that is no
    // decimal goes on to the date reader.
    if (auto number = models::parse_decimal(text))
        return number;
    return iso_ms(text);
}

std::optional<std::int64_t> iso_ms(std::string_view text)
{
    text = util::text::trim(text);
    auto t = text.find('T');
    if (t == std::string_view::npos)
        return std::nullopt;
    auto date = pieces<3>(text.substr(0, t), '-');
    std::array<std::int64_t, 3> ymd {};
    for (std::size_t index = 0; index < 3; ++index) {
        auto number = date[index] ? integer_of(*date[index]) : std::nullopt;
        if (!number)
            return std::nullopt;
        ymd[index] = *number;
    }
    auto time = text.substr(t + 1);
    std::optional<std::int64_t> offset = 0;
    if (time.ends_with('Z')) {
        // A run of several "Z" is dropped as a whole, and no offset is looked for after it.
        while (time.ends_with('Z'))
            time.remove_suffix(1);
    } else {
        offset = take_offset(time);
        if (!offset)
            return std::nullopt;
    }
    std::string fraction = "0";
    // The fraction is cut off before the clock is split at ":", as the seconds piece must hold an
    // integer alone.
    if (auto dot = time.find('.'); dot != std::string_view::npos) {
        fraction = std::string(time.substr(dot + 1));
        time = time.substr(0, dot);
    }
    auto clock = pieces<3>(time, ':');
    auto hour = clock[0] ? integer_of(*clock[0]) : std::nullopt;
    auto minute = clock[1] ? integer_of(*clock[1]) : std::nullopt;
    if (!hour || !minute)
        return std::nullopt;
    auto second = clock[2] ? integer_of(*clock[2]) : std::optional<std::int64_t>(0);
    if (!second)
        return std::nullopt;
    // Fraction digits are decimal places, so zeros are added on the right: ".5" becomes 500 ms.
    // Digits past the third are cut without rounding, so ".1239" gives 123.
    if (fraction.size() < 3)
        fraction.append(3 - fraction.size(), '0');
    auto millis = integer_of(std::string_view(fraction).substr(0, 3));
    if (!millis)
        return std::nullopt;
    auto [year, month, day] = ymd;
    // These bounds also make the casts to unsigned below lossless.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    auto days = days_since_epoch(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    std::int64_t result = 0;
    // The total grows from days to hours to minutes to milliseconds, and the offset, being in
    // minutes, must come off at the minute step. For "1970-01-02T01:00+03:00", 1 day is 24 hours,
    // plus 1 is 25, or 1500 minutes; less 180 that is 1320 minutes, or 79,200,000 ms. Hours and
    // minutes have no upper bound of their own, so each step can overflow and is checked.
    if (!days || !mul(*days, 24, result) || !add(result, *hour, result) || !mul(result, 60, result)
        || !add(result, *minute, result) || !add(result, -*offset, result) || !mul(result, 60'000, result))
        return std::nullopt;
    std::int64_t seconds = 0;
    if (!mul(*second, 1'000, seconds) || !add(result, seconds, result) || !add(result, *millis, result))
        return std::nullopt;
    return result;
}

} // namespace quv::site::people
