#include "util/json/read.h"

#include "util/json/depth.h"

#include <cstring>
#include <limits>
#include <optional>
#include <variant>

#include "util/json/number.h"

namespace quv::util::json {

namespace {

template<typename Int> Status read_integer(Value& value, Int& out, Cursor& cursor, std::string_view expected)
{
    // The fast road covers every valid value; the slow one only phrases the
    // refusal (or accepts "-0", which the fast road refuses).
    if constexpr (std::is_signed_v<Int>) {
        std::int64_t number = 0;
        if (!value.get_int64().get(number) && number >= std::numeric_limits<Int>::min()
            && number <= std::numeric_limits<Int>::max()) {
            out = Int(number);
            return {};
        }
    } else {
        std::uint64_t number = 0;
        if (!value.get_uint64().get(number) && number <= std::numeric_limits<Int>::max()) {
            out = Int(number);
            return {};
        }
    }
    simdjson::ondemand::json_type type;
    if (!value.type().get(type) && type == simdjson::ondemand::json_type::number) {
        Number number = parse_number(value.raw_json_token());
        if (auto* zero = std::get_if<std::int64_t>(&number); zero && *zero == 0) {
            out = 0;
            return {};
        }
    }
    return fail(cursor.integer_mismatch(value, expected));
}

// The body of a string token without escapes, which is then the string's
// text as it stands; none for any other token. The token runs on to the next
// one, so its closing quote is its last character but blanks.
std::optional<std::string_view> unescaped_body(std::string_view token)
{
    while (!token.empty() && is_space(token.back()))
        token.remove_suffix(1);
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        return std::nullopt;
    std::string_view body = token.substr(1, token.size() - 2);
    if (std::memchr(body.data(), '\\', body.size()))
        return std::nullopt;
    return body;
}

} // namespace

simdjson::error_code string_in_place(Value& value, std::string_view& out)
{
    if (auto body = unescaped_body(value.raw_json_token())) {
        // Taking the raw string moves the reader past the value, as
        // unescaping it would.
        simdjson::ondemand::raw_json_string consumed;
        if (auto code = value.get_raw_json_string().get(consumed))
            return code;
        out = *body;
        return simdjson::SUCCESS;
    }
    return value.get_string().get(out);
}

Status read_value(Value& value, std::string& out, Cursor& cursor)
{
    std::string_view text;
    if (string_in_place(value, text))
        return fail(cursor.invalid_type(value, "a string"));
    out.assign(text);
    return {};
}

Status read_value(Value& value, bool& out, Cursor& cursor)
{
    if (value.get_bool().get(out))
        return fail(cursor.invalid_type(value, "a boolean"));
    return {};
}

Status read_value(Value& value, std::uint64_t& out, Cursor& cursor)
{
    return read_integer(value, out, cursor, "u64");
}
Status read_value(Value& value, std::uint32_t& out, Cursor& cursor)
{
    return read_integer(value, out, cursor, "u32");
}
Status read_value(Value& value, std::uint16_t& out, Cursor& cursor)
{
    return read_integer(value, out, cursor, "u16");
}
Status read_value(Value& value, std::uint8_t& out, Cursor& cursor)
{
    return read_integer(value, out, cursor, "u8");
}
Status read_value(Value& value, std::int64_t& out, Cursor& cursor)
{
    return read_integer(value, out, cursor, "i64");
}
Status read_value(Value& value, std::int32_t& out, Cursor& cursor)
{
    return read_integer(value, out, cursor, "i32");
}

Status read_value(Value& value, double& out, Cursor& cursor)
{
    simdjson::ondemand::json_type type;
    if (value.type().get(type) || type != simdjson::ondemand::json_type::number)
        return fail(cursor.invalid_type(value, "f64"));
    if (auto range = cursor.out_of_range(value))
        return fail(*range);
    std::visit([&out](auto held) { out = double(held); }, parse_number(value.raw_json_token()));
    return {};
}

namespace {

// Stands in for a JSON type where a value is only checked: it keeps nothing.
struct Unbuilt {
    // Texts are only looked at, never kept.
    using string_t = std::string_view;

    static Unbuilt object() { return {}; }
    static Unbuilt array() { return {}; }
    Unbuilt& operator[](std::string_view) { return *this; }
    Unbuilt& emplace_back() { return *this; }
    template<typename T> Unbuilt& operator=(const T&) { return *this; }
};

} // namespace

// Both JSON types convert alike; only their key order differs.
template<typename Json> Status read_any(Value& value, Json& out, Cursor& cursor)
{
    simdjson::ondemand::json_type type;
    if (auto code = value.type().get(type))
        return fail(cursor.syntax(code));
    switch (type) {
    case simdjson::ondemand::json_type::object: {
        simdjson::ondemand::object object;
        if (auto code = value.get_object().get(object))
            return fail(cursor.syntax(code));
        out = Json::object();
        for (auto entry : object) {
            auto member = QUV_TRY(detail::open_member(std::move(entry), cursor));
            QUV_TRY(read_any(member.value, out[typename Json::string_t(member.key)], cursor));
        }
        return {};
    }
    case simdjson::ondemand::json_type::array: {
        simdjson::ondemand::array array;
        if (auto code = value.get_array().get(array))
            return fail(cursor.syntax(code));
        out = Json::array();
        for (auto element : array) {
            Value member;
            if (auto code = std::move(element).get(member))
                return fail(cursor.syntax(code));
            QUV_TRY(read_any(member, out.emplace_back(), cursor));
        }
        return {};
    }
    case simdjson::ondemand::json_type::string: {
        std::string_view text;
        if (auto code = string_in_place(value, text))
            return fail(cursor.syntax(code));
        out = typename Json::string_t(text);
        return {};
    }
    case simdjson::ondemand::json_type::boolean: {
        bool flag = false;
        if (auto code = value.get_bool().get(flag))
            return fail(cursor.syntax(code));
        out = flag;
        return {};
    }
    case simdjson::ondemand::json_type::null:
        if (auto code = value.is_null().error())
            return fail(cursor.syntax(code));
        out = nullptr;
        return {};
    case simdjson::ondemand::json_type::number: {
        if (auto range = cursor.out_of_range(value))
            return fail(*range);
        std::visit([&out](auto held) { out = held; }, parse_number(value.raw_json_token()));
        return {};
    }
    }
    return fail(cursor.syntax(simdjson::TAPE_ERROR));
}

Status read_value(Value& value, nlohmann::json& out, Cursor& cursor)
{
    return read_any(value, out, cursor);
}

Status read_value(Value& value, nlohmann::ordered_json& out, Cursor& cursor)
{
    return read_any(value, out, cursor);
}

Status check_value(Value& value, Cursor& cursor)
{
    Unbuilt nothing;
    return read_any(value, nothing, cursor);
}

namespace detail {

Result<Member> open_member(simdjson::simdjson_result<simdjson::ondemand::field> entry, Cursor& cursor)
{
    simdjson::ondemand::field field;
    if (auto code = std::move(entry).get(field))
        return fail(cursor.syntax(code));
    Member member;
    member.raw_key = field.key().raw();
    // Keys are short and almost never escaped: such a key is its raw text,
    // which spares writing every key of the document into the parser's
    // buffer. The document was checked for bad bytes before it was walked.
    const char* end = member.raw_key;
    while (*end != '"' && *end != '\\')
        ++end;
    if (*end == '"')
        member.key = std::string_view(member.raw_key, std::size_t(end - member.raw_key));
    else if (auto code = field.unescaped_key().get(member.key))
        return fail(cursor.syntax(code));
    member.value = field.value();
    return member;
}

namespace {

// The on-demand parser hands out no value for a document that is a lone
// scalar; read it as the only member of an array instead, with positions
// still counted in the caller's text.
Status read_scalar_document(simdjson::padded_string_view text, Positions positions,
    const std::function<Status(Value&, Cursor&)>& read)
{
    std::string wrapped;
    wrapped.reserve(text.length() + 2);
    wrapped.append("[").append(text.data(), text.length()).append("]");
    simdjson::padded_string padded(wrapped);
    std::string_view plain(padded.data() + 1, text.length());
    Cursor opening(nullptr, plain, positions);
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    if (auto code = parser.iterate(padded).get(document))
        return fail(opening.syntax(code));
    Cursor cursor(&document, plain, positions);
    simdjson::ondemand::array array;
    Value value;
    if (auto code = document.get_array().get(array))
        return fail(cursor.syntax(code));
    if (auto code = array.at(0).get(value))
        return fail(cursor.syntax(code));
    // The raw token runs on to the next token, past any whitespace.
    std::string_view token = value.raw_json_token();
    const char* rest = token.data() + token.size();
    const char* end = plain.data() + plain.size();
    QUV_TRY(read(value, cursor));
    while (rest < end && is_space(*rest))
        ++rest;
    if (rest < end)
        return fail(cursor.at("trailing characters", rest + 1));
    return {};
}

} // namespace

Status read_document_text(simdjson::ondemand::parser& parser, simdjson::padded_string_view text,
    Positions positions, const std::function<Status(Value&, Cursor&)>& read)
{
    std::string_view plain(text.data(), text.length());
    Cursor opening(nullptr, plain, positions);
    if (auto deep = too_deep_at(plain))
        return fail(opening.at(too_deep_text, plain.data() + *deep + 1));
    simdjson::ondemand::document document;
    if (auto code = parser.iterate(text).get(document))
        return fail(opening.syntax(code));
    Cursor cursor(&document, plain, positions);
    Value value;
    if (auto code = document.get_value().get(value)) {
        if (code == simdjson::SCALAR_DOCUMENT_AS_VALUE)
            return read_scalar_document(text, positions, read);
        return fail(cursor.syntax(code));
    }
    QUV_TRY(read(value, cursor));
    // Past the document's value the reader stands out of bounds, unless
    // something follows it.
    const char* rest = nullptr;
    if (!document.current_location().get(rest))
        return fail(cursor.trailing_characters());
    return {};
}

} // namespace detail

} // namespace quv::util::json
