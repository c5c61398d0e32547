/*
 * Turns JSON number tokens into typed values and doubles back into text. Parsing tries a 64-bit
 * integer first and falls back to a double, while printing takes the shortest round-trip digits
 * and places the decimal point itself.
 */
#include "util/json/number.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace quv::util::json {

Number parse_number(std::string_view token)
{
    // A blank left at the end would fail the full-length check below and turn `5 ` into a double.
    while (!token.empty()
        && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    bool integral = token.find_first_of(".eE") == std::string_view::npos;
    if (integral) {
        bool negative = token.starts_with('-');
        std::string_view digits = negative ? token.substr(1) : token;
        std::uint64_t magnitude = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        // An integer beyond 64 bits fails here and is read again as a double.
        if (error == std::errc() && end == digits.data() + digits.size()) {
            if (!negative)
                return magnitude;
            // Unsigned negation wraps, so even -9223372036854775808 converts exactly. `-0` becomes
            // a signed 0, which `read_integer` looks for.
            if (magnitude <= std::uint64_t(1) << 63)
                return std::int64_t(0 - magnitude);
        }
    }
    double value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small a magnitude reads as zero, too large as infinity, which
        // the readers refuse as out of range.
        auto exponent = token.find_first_of("eE");
        bool tiny = exponent != std::string_view::npos && token.substr(exponent + 1).starts_with('-');
        bool negative = token.starts_with('-');
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        // The sign survives: `-1e400` gives negative infinity, `-1e-400` negative zero.
        return negative ? -value : value;
    }
    return value;
}

std::string float_text(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, end - buffer);
    std::string sign;
    if (text.starts_with('-')) {
        sign = "-";
        text.remove_prefix(1);
    }
    auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    // For 1.5 the digits are "15" and the exponent 0, so k = -1 and kk = 1.
    int length = int(digits.size());
    // value = digits x 10^k, and 10^(kk-1) <= value < 10^kk.
    int k = exponent - (length - 1);
    int kk = length + k;
    if (k >= 0 && kk <= 16)
        return sign + digits + std::string(std::size_t(k), '0') + ".0";
    if (kk > 0 && kk <= 16)
        return sign + digits.substr(0, std::size_t(kk)) + "." + digits.substr(std::size_t(kk));
    // 0.00012 has digits "12" and kk = -3, hence three zeros after the point.
    if (kk > -5 && kk <= 0)
        return sign + "0." + std::string(std::size_t(-kk), '0') + digits;
    if (length == 1)
        return fmt::format("{}{}e{}", sign, digits, kk - 1);
    // 1.2e-7 has kk = -6, and the printed exponent is kk - 1.
    return fmt::format("{}{}.{}e{}", sign, digits.substr(0, 1), digits.substr(1), kk - 1);
}

} // namespace quv::util::json
