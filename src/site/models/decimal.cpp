/*
 * Reads a whole text as one signed decimal number, or gives none.
 */
#include "site/models/decimal.h"

#include "util/text/unicode.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quv::site::models {

std::optional<std::int64_t> parse_decimal(std::string_view text)
{
    text = util::text::trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Tested after one sign is removed, so "+", "--5" and "1.5" are refused here, while "007"
    // passes and reads as 7.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Parsing with the sign in place keeps the most negative value readable.
    std::string signed_text = negative ? "-" + std::string(text) : std::string(text);
    std::int64_t number = 0;
    // `from_chars` takes no leading "+", which is why that sign was dropped above. It reports a
    // number out of range, so "9223372036854775808" gives none and is not clamped.
    auto [end, error] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), number);
    if (error != std::errc() || end != signed_text.data() + signed_text.size())
        return std::nullopt;
    return number;
}

} // namespace quv::site::models
