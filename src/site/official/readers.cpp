/*
 * Turns loosely typed JSON values into whole numbers without ever failing the record they belong
 * to. Everything goes through rounded_opt_int: text is first parsed by float_of, fractions are
 * rounded, and values too large are held at the limits of 64 bits. rounded_int and next_page only
 * decide what an unreadable or unsuitable number becomes.
 */
#include "site/official/readers.h"

#include "util/json/number.h"
#include "util/text/unicode.h"

#include <array>
#include <cmath>
#include <limits>
#include <variant>

namespace quv::site::official {

namespace {

constexpr auto int_max = std::numeric_limits<std::int64_t>::max();
constexpr auto int_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t last_reader_page = 999;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// For "12.5" the count is 2 and ".5" comes back; with no leading digit the count is 0 and the text
// is unchanged.
std::string_view skip_digits(std::string_view text, std::size_t& count)
{
    count = 0;
    while (count < text.size() && is_digit(text[count]))
        ++count;
    return text.substr(count);
}

// Folds only ASCII letters of the first text, so the second must be given in lower case.
bool equals_folded(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// Digits with an optional point and fraction (one digit at least), then an
// optional exponent, and nothing after.
bool is_decimal(std::string_view text)
{
    std::size_t whole = 0;
    std::size_t fraction = 0;
    text = skip_digits(text, whole);
    if (text.starts_with('.'))
        text = skip_digits(text.substr(1), fraction);
    // Accepts "5." and ".5" but not "." alone.
    if (whole + fraction == 0)
        return false;
    if (text.starts_with('e') || text.starts_with('E')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-'))
            text.remove_prefix(1);
        std::size_t exponent = 0;
        text = skip_digits(text, exponent);
        // An exponent mark needs digits: "1e+5" passes, "1e" does not.
        if (exponent == 0)
            return false;
    }
    return text.empty();
}

std::int64_t rounded(double number)
{
    // NaN must be caught first, as it fails both comparisons below and converting it to an integer
    // is undefined.
    if (std::isnan(number))
        return 0;
    number = std::round(number);
    // As a double this literal is 2^63, one above int_max, so the test catches exactly the values
    // too large to convert.
    if (number >= 9223372036854775807.0)
        return int_max;
    if (number <= -9223372036854775808.0)
        return int_min;
    return static_cast<std::int64_t>(number);
}

} // namespace

std::optional<double> float_of(std::string_view text)
{
    // The sign is taken off here and applied at the end, so a second one, as in "+-5", fails the
    // decimal test.
    text = util::text::trim(text);
    bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    double sign = negative ? -1.0 : 1.0;
    if (equals_folded(text, "inf") || equals_folded(text, "infinity"))
        return sign * std::numeric_limits<double>::infinity();
    // The text "nan" counts as a number, so rounded_opt_int gives 0 for it, not none.
    if (equals_folded(text, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (!is_decimal(text))
        return std::nullopt;
    // Even a long run of digits goes through a double, as the site's own
    // reading does.
    double magnitude
        = std::visit([](auto number) { return static_cast<double>(number); }, util::json::parse_number(text));
    return sign * magnitude;
}

std::optional<std::int64_t> rounded_opt_int(const nlohmann::json& value)
{
    // This test must precede the integer one, which is true for unsigned values as well; a number
    // above int_max would otherwise turn negative.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(int_max) ? int_max : static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float())
        return rounded(value.get<double>());
    if (value.is_string()) {
        auto number = float_of(value.get_ref<const std::string&>());
        if (number)
            return rounded(*number);
    }
    return std::nullopt;
}

std::int64_t rounded_int(const nlohmann::json& value)
{
    return rounded_opt_int(value).value_or(0);
}

std::optional<std::uint32_t> next_page(const nlohmann::json& value)
{
    auto page = rounded_opt_int(value);
    // The range is tested after rounding: 0.5 becomes page 1, 0.4 becomes 0 and so none. It also
    // makes the narrowing cast below lossless.
    if (!page || *page < 1 || *page > last_reader_page)
        return std::nullopt;
    return static_cast<std::uint32_t>(*page);
}

} // namespace quv::site::official
