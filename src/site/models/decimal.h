#pragma once

// The site's decimal integers in text (numeric strings, cookie attributes):
// white space around, one optional "+" or "-", at least one ASCII digit and
// nothing else, within the signed 64-bit range.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quv::site::models {

std::optional<std::int64_t> parse_decimal(std::string_view text);

} // namespace quv::site::models
