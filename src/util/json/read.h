#pragma once

// Reading JSON straight into C++ values. Every readable type has a
// `read_value(Value&, T&, Cursor&)` overload: the ones below for the plain
// types, one template for every record type that names its field table
// (tabled.h, record.h), and the hand-written ones of other types, found by
// argument-dependent lookup.
//
// Not for JSON that is written back unchanged: read such a value into
// `nlohmann::json` (it keeps the value as sent).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "util/json/cursor.h"
#include "util/json/tabled.h"
#include "util/memory/prefault.h"
#include "util/result/result.h"

namespace quv::util::json {

[[nodiscard]] Status read_value(Value& value, std::string& out, Cursor& cursor);
// A string's text without a copy of its own: a view of the document's bytes
// when the string holds no escapes, else of the parser's buffer. Either
// lives as long as the document being read.
// Fails as `get_string` does, leaving the phrasing to the caller.
[[nodiscard]] simdjson::error_code string_in_place(Value& value, std::string_view& out);
[[nodiscard]] Status read_value(Value& value, bool& out, Cursor& cursor);
[[nodiscard]] Status read_value(Value& value, std::uint64_t& out, Cursor& cursor);
[[nodiscard]] Status read_value(Value& value, std::uint32_t& out, Cursor& cursor);
[[nodiscard]] Status read_value(Value& value, std::uint16_t& out, Cursor& cursor);
[[nodiscard]] Status read_value(Value& value, std::uint8_t& out, Cursor& cursor);
[[nodiscard]] Status read_value(Value& value, std::int64_t& out, Cursor& cursor);
[[nodiscard]] Status read_value(Value& value, std::int32_t& out, Cursor& cursor);
[[nodiscard]] Status read_value(Value& value, double& out, Cursor& cursor);
// Any JSON value, kept as sent (numbers keep their integer or floating form;
// of a key given twice inside it the last one counts).
[[nodiscard]] Status read_value(Value& value, nlohmann::json& out, Cursor& cursor);
// The same keeping the object keys in the order they were sent; of a key given
// twice the first place and the last value count.
[[nodiscard]] Status read_value(Value& value, nlohmann::ordered_json& out, Cursor& cursor);

// Any JSON value, checked as the two above check it and otherwise skipped:
// for a value kept as its text and converted only when needed.
[[nodiscard]] Status check_value(Value& value, Cursor& cursor);
// Every record type by its `json_table`; defined in record.h.
template<Tabled T> [[nodiscard]] Status read_value(Value& value, T& out, Cursor& cursor);

// null reads as none; anything else as the inner type.
template<typename T> [[nodiscard]] Status read_value(Value& value, std::optional<T>& out, Cursor& cursor);
template<typename T, typename A>
[[nodiscard]] Status read_value(Value& value, std::vector<T, A>& out, Cursor& cursor);
// A JSON object of any keys; a key given twice keeps the last value.
template<typename T>
[[nodiscard]] Status read_value(Value& value, std::map<std::string, T>& out, Cursor& cursor);

// Reads a whole document: the value, then nothing but whitespace.
template<typename T>
[[nodiscard]] Result<T> read_text(std::string_view text, Positions positions = Positions::shown);
// The same over text that already carries simdjson's padding (the
// compiled-in documents), which saves a copy.
template<typename T>
[[nodiscard]] Result<T> read_padded(
    simdjson::padded_string_view text, Positions positions = Positions::shown);
// The same with a parser kept by the caller, whose buffers serve again when
// many documents are read one after the other.
template<typename T>
[[nodiscard]] Result<T> read_padded(simdjson::ondemand::parser& parser, simdjson::padded_string_view text,
    Positions positions = Positions::shown);

// Reads one value of a document being read (for example a member of a
// command's argument object).
template<typename T> [[nodiscard]] Result<T> read_as(Value& value, Cursor& cursor)
{
    T out {};
    QUV_TRY(read_value(value, out, cursor));
    return out;
}

// --- implementation -------------------------------------------------------

namespace detail {

// One member of an object as the reading loops see it.
struct Member {
    // Unescaped.
    std::string_view key;
    // Where the key's raw text starts, to place a "duplicate field" failure.
    const char* raw_key = nullptr;
    Value value;
};

[[nodiscard]] Result<Member> open_member(
    simdjson::simdjson_result<simdjson::ondemand::field> entry, Cursor& cursor);

// Opens the text, hands its value to `read`, then checks that only
// whitespace follows.
[[nodiscard]] Status read_document_text(simdjson::ondemand::parser& parser, simdjson::padded_string_view text,
    Positions positions, const std::function<Status(Value&, Cursor&)>& read);

} // namespace detail

template<typename T> Status read_value(Value& value, std::optional<T>& out, Cursor& cursor)
{
    auto null = value.is_null();
    if (null.error())
        return fail(cursor.syntax(null.error()));
    if (null.value_unsafe()) {
        out.reset();
        return {};
    }
    T inner {};
    QUV_TRY(read_value(value, inner, cursor));
    out = std::move(inner);
    return {};
}

template<typename T, typename A> Status read_value(Value& value, std::vector<T, A>& out, Cursor& cursor)
{
    out.clear();
    simdjson::ondemand::array array;
    if (value.get_array().get(array))
        return fail(cursor.invalid_type(value, "a sequence"));
    // Counting first is a quick walk over the array's tokens and spares the
    // copies of a growing vector.
    std::size_t count = 0;
    if (auto code = array.count_elements().get(count))
        return fail(cursor.syntax(code));
    out.reserve(count);
    util::memory::prefault(out.data(), out.capacity() * sizeof(T));
    for (auto element : array) {
        Value member;
        if (auto code = std::move(element).get(member))
            return fail(cursor.syntax(code));
        QUV_TRY(read_value(member, out.emplace_back(), cursor));
    }
    return {};
}

template<typename T> Status read_value(Value& value, std::map<std::string, T>& out, Cursor& cursor)
{
    simdjson::ondemand::object object;
    if (value.get_object().get(object))
        return fail(cursor.invalid_type(value, "a map"));
    out.clear();
    for (auto entry : object) {
        auto member = QUV_TRY(detail::open_member(std::move(entry), cursor));
        std::string key(member.key);
        T inner {};
        QUV_TRY(read_value(member.value, inner, cursor));
        out.insert_or_assign(std::move(key), std::move(inner));
    }
    return {};
}

template<typename T>
Result<T> read_padded(
    simdjson::ondemand::parser& parser, simdjson::padded_string_view text, Positions positions)
{
    T out {};
    QUV_TRY(detail::read_document_text(parser, text, positions,
        [&out](Value& value, Cursor& cursor) { return read_value(value, out, cursor); }));
    return out;
}

template<typename T> Result<T> read_padded(simdjson::padded_string_view text, Positions positions)
{
    simdjson::ondemand::parser parser;
    return read_padded<T>(parser, text, positions);
}

template<typename T> Result<T> read_text(std::string_view text, Positions positions)
{
    simdjson::padded_string padded(text);
    return read_padded<T>(padded, positions);
}

} // namespace quv::util::json
