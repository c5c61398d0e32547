#pragma once

// A JSON number token as serde_json sees it: an integer when it has neither
// fraction nor exponent and fits 64 bits, otherwise a double.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace quv::util::json {

using Number = std::variant<std::uint64_t, std::int64_t, double>;

// The number of a valid JSON number token (trailing whitespace allowed). A
// double too large for its type is infinite, which no reader accepts.
[[nodiscard]] Number parse_number(std::string_view token);

// A double as serde_json prints it in error texts: the shortest text that
// reads back the same, with ".0" on whole numbers and an exponent only for
// very large or small values ("1.5", "100.0", "1e20", "1.2e-7").
[[nodiscard]] std::string float_text(double value);

} // namespace quv::util::json
