/*
 * Words the errors of the JSON readers in the style of Rust's serde and places them in the text.
 * Each method of `Cursor` composes a message, works out a pointer into the source text, and hands
 * both to `at`, which adds line and column unless positions are hidden. The pointer comes either
 * from the value or key at fault or from the parser's current place, so those that ask the parser
 * must be called before it moves on. Values are described by type and content, which means reading
 * them again from the parser.
 */
#include "util/json/cursor.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "util/json/number.h"

namespace quv::util::json {

namespace {

// simdjson's raw token can carry the blanks that follow it. They are cut off so that the token's
// end is the true end of the value, which the error positions rely on.
std::string_view trimmed_token(Value& value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && is_space(token.back()))
        token.remove_suffix(1);
    return token;
}

// How Rust's Debug shows a string: quoted, with quotes, backslashes and
// control characters escaped.
std::string debug_string(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
            else
                out += c;
        }
    }
    return out + "\"";
}

std::string describe_number(const Number& number)
{
    // Both integer alternatives read the same to the user; only a double is called floating point.
    if (auto* value = std::get_if<std::uint64_t>(&number))
        return fmt::format("integer `{}`", *value);
    if (auto* value = std::get_if<std::int64_t>(&number))
        return fmt::format("integer `{}`", *value);
    return fmt::format("floating point `{}`", float_text(std::get<double>(number)));
}

std::string syntax_text(simdjson::error_code code)
{
    switch (code) {
    case simdjson::EMPTY:
        return "EOF while parsing a value";
    case simdjson::UNCLOSED_STRING:
        return "EOF while parsing a string";
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
        return "EOF while parsing a value";
    case simdjson::UTF8_ERROR:
        return "invalid unicode code point";
    case simdjson::NUMBER_ERROR:
        return "invalid number";
    case simdjson::NUMBER_OUT_OF_RANGE:
        return "number out of range";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
        return "expected ident";
    case simdjson::STRING_ERROR:
        return "invalid escape";
    case simdjson::UNESCAPED_CHARS:
        return "control character (\\u0000-\\u001F) found while parsing a string";
    case simdjson::DEPTH_ERROR:
        return "recursion limit exceeded";
    case simdjson::TAPE_ERROR:
    case simdjson::INCORRECT_TYPE:
        return "expected value";
    default:
        return simdjson::error_message(code);
    }
}

// The text ended inside a container: name the innermost one still open.
std::string eof_text(std::string_view text)
{
    // A stack of the brackets still open. For the text {"a": [1, 2 it ends as "{[", so the
    // innermost container is a list. Closing brackets pop without being matched against their
    // opening, since only the depth matters here.
    std::string open;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Skips the escaped character, so that \" does not end the string and brackets inside
            // strings are never counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"')
            in_string = true;
        else if (c == '{' || c == '[')
            open += c;
        else if ((c == '}' || c == ']') && !open.empty())
            open.pop_back();
    }
    if (in_string)
        return "EOF while parsing a string";
    if (open.empty())
        return "EOF while parsing a value";
    return open.back() == '{' ? "EOF while parsing an object" : "EOF while parsing a list";
}

// serde's list of the expected names: "`a`", "`a` or `b`" or
// "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names)
{
    if (names.size() == 1)
        return fmt::format("`{}`", names[0]);
    if (names.size() == 2)
        return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string expected = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i)
        expected += fmt::format("{}`{}`", i ? ", " : "", names[i]);
    return expected;
}

} // namespace

std::string describe(Value& value)
{
    simdjson::ondemand::json_type type;
    if (value.type().get(type))
        return "value";
    switch (type) {
    case simdjson::ondemand::json_type::array:
        return "sequence";
    case simdjson::ondemand::json_type::object:
        return "map";
    case simdjson::ondemand::json_type::null:
        return "null";
    case simdjson::ondemand::json_type::boolean: {
        // When the content cannot be read, the bare type name still makes a usable message; the
        // same holds for strings below.
        bool flag = false;
        if (value.get_bool().get(flag))
            return "boolean";
        return fmt::format("boolean `{}`", flag);
    }
    case simdjson::ondemand::json_type::number:
        return describe_number(parse_number(trimmed_token(value)));
    case simdjson::ondemand::json_type::string: {
        std::string_view text;
        if (value.get_string().get(text))
            return "string";
        return "string " + debug_string(text);
    }
    }
    return "value";
}

std::string Cursor::at(std::string_view message, const char* where) const
{
    if (m_positions == Positions::hidden)
        return std::string(message);
    auto offset
        = std::size_t(std::clamp(where - m_text.data(), std::ptrdiff_t(0), std::ptrdiff_t(m_text.size())));
    auto before = m_text.substr(0, offset);
    auto line_start = before.rfind('\n');
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    auto line = 1 + std::count(before.begin(), before.begin() + std::ptrdiff_t(line_start), '\n');
    return fmt::format("{} at line {} column {}", message, line, offset - line_start);
}

// Answers the end of the text when there is no document, when the parser has no current place, or
// when that place lies outside the text. `syntax` takes this answer as a sign that the input ended
// early.
const char* Cursor::next_token()
{
    const char* end = m_text.data() + m_text.size();
    const char* where = nullptr;
    if (!m_document || m_document->current_location().get(where) || where < m_text.data() || where > end)
        return end;
    return where;
}

// The parser already stands at the next token, so the blanks before it are walked back to reach
// the end of what was read. In {"a": 1 } with the parser at the closing brace, offset 8, this
// gives offset 7, just after the 1.
const char* Cursor::consumed_end()
{
    const char* where = next_token();
    while (where > m_text.data() && is_space(where[-1]))
        --where;
    return where;
}

std::string Cursor::after_consumed(std::string_view message)
{
    return at(message, consumed_end());
}

std::string Cursor::missing_field(std::string_view key)
{
    return after_consumed(fmt::format("missing field `{}`", key));
}

const char* Cursor::after_key(const char* raw_key) const
{
    // The original reader stands on the colon after the key when it notices.
    const char* key_end = raw_key;
    // `raw_key` must point past the opening quote of a key the parser has already accepted: this
    // loop stops only at the closing quote. A backslash skips the character after it, so an
    // escaped quote does not end the key.
    while (*key_end != '"') {
        if (*key_end == '\\')
            ++key_end;
        ++key_end;
    }
    ++key_end;
    const char* end = m_text.data() + m_text.size();
    while (key_end < end && is_space(*key_end))
        ++key_end;
    return key_end;
}

std::string Cursor::duplicate_field(std::string_view key, const char* raw_key) const
{
    return at(fmt::format("duplicate field `{}`", key), after_key(raw_key));
}

std::string Cursor::unknown_field(
    std::string_view key, std::span<const std::string_view> names, const char* raw_key) const
{
    if (names.empty())
        return at(fmt::format("unknown field `{}`, there are no fields", key), after_key(raw_key));
    return at(fmt::format("unknown field `{}`, expected {}", key, one_of(names)), after_key(raw_key));
}

// An infinite double from `parse_number` marks a number too large to hold. Anything else,
// including a value whose type cannot be read, gives no error here and leaves the caller to word
// its own.
std::optional<std::string> Cursor::out_of_range(Value& value)
{
    simdjson::ondemand::json_type type;
    if (value.type().get(type) || type != simdjson::ondemand::json_type::number)
        return std::nullopt;
    std::string_view token = trimmed_token(value);
    Number number = parse_number(token);
    if (auto* real = std::get_if<double>(&number); !real || !std::isinf(*real))
        return std::nullopt;
    return at("number out of range", token.data() + token.size());
}

std::string Cursor::invalid_type(Value& value, std::string_view expected)
{
    // The range comes first: a number too large for a double is reported as such, whatever type
    // was expected.
    if (auto range = out_of_range(value))
        return *range;
    std::string_view token = trimmed_token(value);
    bool container = !token.empty() && (token.front() == '[' || token.front() == '{');
    // A container is blamed at its opening bracket, since its raw token is not the whole of it; a
    // scalar is blamed just after its last character. The token is taken before `describe` reads
    // the value, because reading moves the parser on.
    const char* where = container ? token.data() : token.data() + token.size();
    return at(fmt::format("invalid type: {}, expected {}", describe(value), expected), where);
}

std::string Cursor::integer_mismatch(Value& value, std::string_view expected)
{
    simdjson::ondemand::json_type type;
    if (!value.type().get(type) && type == simdjson::ondemand::json_type::number) {
        std::string_view token = trimmed_token(value);
        Number number = parse_number(token);
        // An integer of the wrong size or sign has the right type but a bad value: 300 where a u8
        // is expected gives "invalid value: integer `300`, expected u8". A double goes on to
        // `invalid_type`, which also catches the infinite ones.
        if (!std::holds_alternative<double>(number))
            return at(fmt::format("invalid value: {}, expected {}", describe_number(number), expected),
                token.data() + token.size());
    }
    return invalid_type(value, expected);
}

std::string Cursor::invalid_length(std::size_t length, std::string_view expected)
{
    return after_consumed(fmt::format("invalid length {}, expected {}", length, expected));
}

std::string Cursor::too_many_elements(std::size_t length, const char* extra) const
{
    if (m_positions == Positions::hidden)
        return fmt::format("invalid length {}, expected fewer elements in array", length);
    // One past the start of the extra element, so that the column is the one-based place of its
    // first character: offset 5 on the first line gives column 6.
    return at("trailing characters", extra + 1);
}

std::string Cursor::unknown_variant(
    std::string_view variant, std::span<const std::string_view> names, const char* tag_end) const
{
    if (names.empty())
        return at(fmt::format("unknown variant `{}`, there are no variants", variant), tag_end);
    return at(fmt::format("unknown variant `{}`, expected {}", variant, one_of(names)), tag_end);
}

std::string Cursor::syntax(simdjson::error_code code)
{
    const char* where = next_token();
    // At the end of the text the parser's code says little about what was left open, so the text
    // is scanned again for it. An unclosed string and an empty input already have exact wordings
    // and keep them.
    if (where == m_text.data() + m_text.size() && code != simdjson::UNCLOSED_STRING
        && code != simdjson::EMPTY)
        return at(eof_text(m_text), where);
    return at(syntax_text(code), where);
}

std::string Cursor::trailing_characters()
{
    // The added one makes the column one-based, as in `too_many_elements`; at the end of the text
    // `at` clamps it back.
    return at("trailing characters", next_token() + 1);
}

} // namespace quv::util::json
