#pragma once

// The field readers of the people records. The site sends times as
// milliseconds, as numeric text or as ISO-8601 text, and texts as strings or
// numbers; these readers take any well-formed value and fall back to none or
// the empty text. Counts, flags, optional texts and lists use the shared
// readers of `site::models`.

#include "site/models/lenient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::people {

// A string as it is (the empty one too), a number as its JSON text, anything
// else the empty text.
std::string lenient_text(const nlohmann::json& value);

// Milliseconds since the epoch: a number cut toward zero and held into the
// signed 64-bit range, a string holding a decimal integer, else a string
// read by `iso_ms`; anything else none.
std::optional<std::int64_t> lenient_time(const nlohmann::json& value);

// A date-time "YYYY-MM-DDTHH:MM[:SS][.fff][Z|±hh:mm]" in milliseconds since
// the epoch: UTC unless an offset says otherwise. Hours, minutes, seconds and
// days past the month's end carry over. None when a piece does not read (an
// offset in another form leaves the seconds unreadable), the offset is out
// of range, the month is outside 1-12, the day outside 1-31, the year
// outside -32767 to 32767, or the result leaves the signed 64-bit range.
std::optional<std::int64_t> iso_ms(std::string_view text);

// A record field read through one of the readers (people or shared).
template<auto Member, auto Convert> constexpr auto people_field(std::string_view key)
{
    return models::lenient_field<Member, Convert>(key);
}

} // namespace quv::site::people
