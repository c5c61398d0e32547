#pragma once

// Opens a value that may come as an object or as an array, as records and
// tagged records may; used by their readers only.

#include <string_view>

#include "util/json/cursor.h"
#include "util/result/result.h"

namespace quv::util::json::detail {

// Calls `on_object(object)` or `on_array(next, end)` with the opened value;
// any other value is refused as not being `name`.
template<typename OnObject, typename OnArray>
[[nodiscard]] Status open_container(
    Value& value, std::string_view name, Cursor& cursor, OnObject on_object, OnArray on_array)
{
    simdjson::ondemand::json_type type;
    if (auto code = value.type().get(type))
        return fail(cursor.syntax(code));
    if (type == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object object;
        if (auto code = value.get_object().get(object))
            return fail(cursor.syntax(code));
        return on_object(object);
    }
    if (type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array array;
        simdjson::ondemand::array_iterator next;
        simdjson::ondemand::array_iterator end;
        if (auto code = value.get_array().get(array))
            return fail(cursor.syntax(code));
        if (auto code = array.begin().get(next))
            return fail(cursor.syntax(code));
        if (auto code = array.end().get(end))
            return fail(cursor.syntax(code));
        return on_array(next, end);
    }
    return fail(cursor.invalid_type(value, name));
}

} // namespace quv::util::json::detail
