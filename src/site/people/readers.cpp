#include "site/people/readers.h"

#include "site/models/decimal.h"
#include "util/text/unicode.h"

#include <array>
#include <charconv>

namespace quv::site::people {

namespace {

// An optional sign, then ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> integer_of(std::string_view text)
{
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return std::nullopt;
    }
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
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

// Days since 1970-01-01 in the proleptic Gregorian calendar, counted in
// March-based years and eras of 400 years; none on overflow.
std::optional<std::int64_t> days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    if (month <= 2 && !add(year, -1, year))
        return std::nullopt;
    std::int64_t shifted = 0;
    if (!add(year, year >= 0 ? 0 : -399, shifted))
        return std::nullopt;
    std::int64_t era = shifted / 400;
    std::int64_t year_of_era = year - era * 400;
    std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    std::int64_t days = 0;
    if (!mul(era, 146'097, days) || !add(days, day_of_era, days) || !add(days, -719'468, days))
        return std::nullopt;
    return days;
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
    while (time.ends_with('Z'))
        time.remove_suffix(1);
    std::string fraction = "0";
    if (auto dot = time.find('.'); dot != std::string_view::npos) {
        fraction = std::string(time.substr(dot + 1));
        time = time.substr(0, dot);
    }
    auto clock = pieces<3>(time, ':');
    auto hour = clock[0] ? integer_of(*clock[0]) : std::nullopt;
    auto minute = clock[1] ? integer_of(*clock[1]) : std::nullopt;
    if (!hour || !minute)
        return std::nullopt;
    auto second = (clock[2] ? integer_of(*clock[2]) : std::nullopt).value_or(0);
    if (fraction.size() < 3)
        fraction.append(3 - fraction.size(), '0');
    auto millis = integer_of(std::string_view(fraction).substr(0, 3));
    if (!millis)
        return std::nullopt;
    auto [year, month, day] = ymd;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    auto days = days_from_civil(year, month, day);
    std::int64_t result = 0;
    if (!days || !mul(*days, 24, result) || !add(result, *hour, result) || !mul(result, 60, result)
        || !add(result, *minute, result) || !mul(result, 60'000, result))
        return std::nullopt;
    std::int64_t seconds = 0;
    if (!mul(second, 1'000, seconds) || !add(result, seconds, result) || !add(result, *millis, result))
        return std::nullopt;
    return result;
}

} // namespace quv::site::people
