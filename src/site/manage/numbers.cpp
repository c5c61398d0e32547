/*
 * Turns loosely typed JSON numbers, alone or in rows and maps, into signed 64-bit integers, all by
 * way of `lenient_opt_i64`.
 */
#include "site/manage/numbers.h"

namespace quv::site::manage {

std::optional<std::int64_t> lenient_opt_i64(const nlohmann::json& value)
{
    // Booleans are settled before the shared reader sees them.
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return models::lenient_opt_int(value);
}

std::int64_t lenient_i64(const nlohmann::json& value)
{
    return lenient_opt_i64(value).value_or(0);
}

std::vector<std::vector<std::int64_t>> lenient_i64_rows(const nlohmann::json& value)
{
    std::vector<std::vector<std::int64_t>> rows;
    if (!value.is_array())
        return rows;
    for (const auto& element : value) {
        // The row is added before the element's type is known, so positions hold: [[4],null,[7]]
        // gives three rows, the middle one empty.
        auto& row = rows.emplace_back();
        if (element.is_array())
            for (const auto& cell : element)
                row.push_back(lenient_i64(cell));
    }
    return rows;
}

std::map<std::string, std::int64_t> lenient_i64_map(const nlohmann::json& value)
{
    std::map<std::string, std::int64_t> out;
    if (!value.is_object())
        return out;
    for (const auto& [key, number] : value.items())
        out[key] = lenient_i64(number);
    return out;
}

} // namespace quv::site::manage
