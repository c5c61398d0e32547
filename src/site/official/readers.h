#pragma once

// The field readers of the site's official records (news, picks,
// publishers, follows). The site sends their counts as integers, fractions
// or numeric strings, so the integer readers round to the nearest integer
// (halves away from zero) and read a string as a decimal floating-point
// number; flags, texts and lists follow the shared lenient readers. None of
// them fails: a value of another type gives the default.

#include "site/models/lenient.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::official {

using models::lenient_bool;
using models::lenient_list;
using models::lenient_text;

// A number or a numeric string rounded and clamped to the signed 64-bit
// range; nan gives 0, the infinities the bounds. Anything else gives 0.
std::int64_t rounded_int(const nlohmann::json& value);
// As `rounded_int`, but none where that reader falls back to 0 for want of
// a number.
std::optional<std::int64_t> rounded_opt_int(const nlohmann::json& value);
// A page number from 1 to 999; none otherwise.
std::optional<std::uint32_t> next_page(const nlohmann::json& value);

// The number a string holds after trimming: an optional sign, digits with an
// optional point and fraction, an optional exponent, or inf, infinity and
// nan in any case. No hexadecimal, separators or inner blanks.
std::optional<double> float_of(std::string_view text);

// A record field read through one of the readers above, under its key and
// up to two aliases (given once, by whichever name).
template<auto Member, auto Convert>
constexpr auto official_field(std::string_view key, std::array<std::string_view, 2> aliases = {})
{
    auto field = models::lenient_field<Member, Convert>(key);
    field.aliases = aliases;
    return field;
}

} // namespace quv::site::official
