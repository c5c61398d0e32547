/*
 * Converts JSON values of loosely chosen types into the integer, flag, text or list a record
 * member needs. Each reader tests the type the value really has and falls back when none fits, so
 * a conversion does not fail the record. The plain integer reader rests on the optional one, and
 * the optional flag on the plain one.
 */
#include "site/models/lenient.h"

#include "site/models/decimal.h"

#include "util/json/number.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quv::site::models {

namespace {

constexpr auto int_max = std::numeric_limits<std::int64_t>::max();
constexpr auto int_min = std::numeric_limits<std::int64_t>::min();

// Truncates toward zero and saturates at the bounds of the signed range.
std::int64_t from_number(const nlohmann::json& value)
{
    // Must come first: nlohmann also counts unsigned values as integers, and reading a large one
    // as signed would not saturate.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(int_max) ? int_max : static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    auto number = std::trunc(value.get<double>());
    // As a double this constant is rounded up to 2^63, so the test catches every value too large
    // for the cast below.
    if (number >= 9223372036854775807.0)
        return int_max;
    if (number <= -9223372036854775808.0)
        return int_min;
    return static_cast<std::int64_t>(number);
}

// Elements of other types are skipped without a trace: ["a", 1, "b"] gives "a" and "b".
std::vector<std::string> strings_of(const nlohmann::json& array)
{
    std::vector<std::string> out;
    for (const auto& element : array) {
        if (element.is_string())
            out.push_back(element.get<std::string>());
    }
    return out;
}

} // namespace

std::int64_t lenient_int(const nlohmann::json& value)
{
    return lenient_opt_int(value).value_or(0);
}

// A number 1.9 gives 1, but the text "1.9" gives none, since text must be a plain decimal integer.
// Booleans give none too.
std::optional<std::int64_t> lenient_opt_int(const nlohmann::json& value)
{
    if (value.is_number())
        return from_number(value);
    if (value.is_string())
        return parse_decimal(value.get_ref<const std::string&>());
    return std::nullopt;
}

bool lenient_bool(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_float())
        return value.get<double>() != 0.0;
    if (value.is_number())
        return value != 0;
    // Only these two spellings are true; "TRUE", "yes" and "2" read as false, although the number
    // 2 is true.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        return text == "1" || text == "true";
    }
    return false;
}

std::optional<bool> lenient_opt_bool(const nlohmann::json& value)
{
    if (value.is_null())
        return std::nullopt;
    return lenient_bool(value);
}

// An empty text counts as none. Numbers become their text, so 42 gives "42"; booleans, arrays and
// objects give none.
std::optional<std::string> lenient_text(const nlohmann::json& value)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.empty())
            return std::nullopt;
        return text;
    }
    if (value.is_number_float())
        return util::json::float_text(value.get<double>());
    if (value.is_number())
        return value.dump();
    return std::nullopt;
}

std::vector<std::string> lenient_list(const nlohmann::json& value)
{
    if (value.is_array())
        return strings_of(value);
    if (value.is_string()) {
        // The inner text has to read as a list of strings as a whole. If it does not, the result
        // is empty.
        auto inner = util::json::read_text<std::vector<std::string>>(value.get_ref<const std::string&>());
        if (inner)
            return std::move(*inner);
    }
    return {};
}

} // namespace quv::site::models
