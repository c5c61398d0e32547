#pragma once

// The number readers of the community management records. The site sends
// their times, permission sets and counts as numbers, numeric strings or
// booleans; one rule reads them all: the shared lenient integer reading
// (fractions cut toward zero and clamped, strings as trimmed decimal
// integers) with true as 1 and false as 0. None of them fails on a value's
// type.

#include "site/models/lenient.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::manage {

// The rule; no number gives 0.
std::int64_t lenient_i64(const nlohmann::json& value);
// The rule; no number gives none.
std::optional<std::int64_t> lenient_opt_i64(const nlohmann::json& value);
// One row per element of an array, each element of a row by `lenient_i64`;
// an element that is not an array gives an empty row. Anything but an array
// gives no rows.
std::vector<std::vector<std::int64_t>> lenient_i64_rows(const nlohmann::json& value);
// Every key of an object, its value by `lenient_i64`, in byte order; the
// last of a repeated key counts. Anything but an object gives an empty map.
std::map<std::string, std::int64_t> lenient_i64_map(const nlohmann::json& value);

} // namespace quv::site::manage
