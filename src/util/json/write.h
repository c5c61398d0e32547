#pragma once

// Writing JSON. Records are written with their keys in the order their field
// table gives (`nlohmann::ordered_json`); free values such as install recipes
// are `nlohmann::json`, whose objects keep their keys sorted, so they are
// written sorted wherever they are embedded.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/json/tabled.h"

namespace quv::util::json {

using Ordered = nlohmann::ordered_json;

enum class Layout {
    compact, // {"a":1,"b":[1,2]}
    pretty, // two-space indentation, "key": value
};

// The text of a value, with non-ASCII characters kept as UTF-8.
[[nodiscard]] std::string to_text(const Ordered& value, Layout layout = Layout::compact);
[[nodiscard]] std::string to_text(const nlohmann::json& value, Layout layout = Layout::compact);

// Every writable type has a `write_value(Ordered&, const T&)` overload: the
// ones below, one template for every record type that names its field table
// (tabled.h, record.h), and the hand-written ones of other types, found by
// argument-dependent lookup.
inline void write_value(Ordered& out, const std::string& value)
{
    out = value;
}
// Booleans and numbers of every width are stored as they are.
template<typename T>
requires std::is_arithmetic_v<T>
inline void write_value(Ordered& out, T value)
{
    out = value;
}
// Objects inside come out with their keys sorted.
inline void write_value(Ordered& out, const nlohmann::json& value)
{
    out = Ordered(value);
}
// Objects inside keep their key order.
inline void write_value(Ordered& out, const Ordered& value)
{
    out = value;
}

// Every record type by its `json_table`, in field order; defined in
// record.h.
template<Tabled T> void write_value(Ordered& out, const T& in);

// The containers are declared before any is defined, so that one nested in
// another (an optional list, a list of maps) finds the inner overload.
template<typename T> void write_value(Ordered& out, const std::optional<T>& value);
template<typename T, typename A> void write_value(Ordered& out, const std::vector<T, A>& values);
template<typename T> void write_value(Ordered& out, const std::map<std::string, T>& values);

template<typename T> void write_value(Ordered& out, const std::optional<T>& value)
{
    if (value)
        write_value(out, *value);
    else
        out = nullptr;
}

template<typename T, typename A> void write_value(Ordered& out, const std::vector<T, A>& values)
{
    out = Ordered::array();
    for (const auto& value : values)
        write_value(out.emplace_back(), value);
}

template<typename T> void write_value(Ordered& out, const std::map<std::string, T>& values)
{
    out = Ordered::object();
    for (const auto& [key, value] : values)
        write_value(out[key], value);
}

// The JSON value of anything writable.
template<typename T> [[nodiscard]] Ordered to_json(const T& value)
{
    Ordered out;
    write_value(out, value);
    return out;
}

// The JSON text of anything writable.
template<typename T> [[nodiscard]] std::string write_text(const T& value, Layout layout = Layout::compact)
{
    return to_text(to_json(value), layout);
}

} // namespace quv::util::json
