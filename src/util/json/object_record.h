#pragma once

// For records that are only ever written as objects.

#include "util/json/record.h"

namespace quv::util::json {

// Any value but an object, an array of the record's fields included, is
// refused as not being the record.
template<typename T, std::size_t N>
[[nodiscard]] Status read_object_record(Value& value, T& out, Cursor& cursor, const Record<T, N>& record)
{
    simdjson::ondemand::json_type type;
    if (auto code = value.type().get(type))
        return fail(cursor.syntax(code));
    if (type != simdjson::ondemand::json_type::object)
        return fail(cursor.invalid_type(value, record.name));
    return read_record(value, out, cursor, record);
}

} // namespace quv::util::json
