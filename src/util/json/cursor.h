#pragma once

// The state of one JSON read: the text being read (to place a failure at a
// line and column) and the phrasing of every failure the record reader
// reports. The texts follow the serde conventions users and peers already
// know: "missing field `x` at line 1 column 9",
// "invalid type: floating point `1.5`, expected u64", ...

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <simdjson.h>

namespace quv::util::json {

using Value = simdjson::ondemand::value;

// The blanks JSON allows between tokens.
constexpr bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A document read from text places each failure at a line and column. A value
// taken from an already decoded call (command arguments) has no position, and
// there an array with members to spare is refused by its length instead of as
// trailing characters.
enum class Positions { shown, hidden };

class Cursor {
public:
    // `document` may be null while the text has not been opened yet.
    Cursor(simdjson::ondemand::document* document, std::string_view text, Positions positions)
        : m_document(document)
        , m_text(text)
        , m_positions(positions)
    {
    }

    [[nodiscard]] Positions positions() const { return m_positions; }

    // "missing field `key`", placed after the record just read.
    [[nodiscard]] std::string missing_field(std::string_view key);
    // "duplicate field `key`"; `raw_key` is the repeated key's raw text as
    // the parser hands it out (just after the opening quote).
    [[nodiscard]] std::string duplicate_field(std::string_view key, const char* raw_key) const;
    // "invalid type: <what the value is>, expected <expected>", placed after a
    // scalar or at the opening bracket of an array or object. Call it before
    // the value is consumed.
    [[nodiscard]] std::string invalid_type(Value& value, std::string_view expected);
    // For a value that should have been an integer of some range: "invalid
    // value: integer `-1`, expected u64" when it is an integer out of that
    // range, otherwise as `invalid_type`.
    [[nodiscard]] std::string integer_mismatch(Value& value, std::string_view expected);
    // "number out of range" after a number too large for a double, or none
    // for any other value. Call it before the value is consumed.
    [[nodiscard]] std::optional<std::string> out_of_range(Value& value);
    // "invalid length N, expected <expected>", placed after the array just
    // read.
    [[nodiscard]] std::string invalid_length(std::size_t length, std::string_view expected);
    // An array with more members than a record has: "trailing characters" at
    // the first extra member when positions are shown, else
    // "invalid length <length>, expected fewer elements in array".
    [[nodiscard]] std::string too_many_elements(std::size_t length, const char* extra) const;
    // "unknown variant `x`, expected one of `a`, `b`", placed after the tag.
    [[nodiscard]] std::string unknown_variant(
        std::string_view variant, std::span<const std::string_view> names, const char* tag_end) const;
    // "unknown field `x`, expected one of `a`, `b`" for a key no field of
    // the record names; `raw_key` as for `duplicate_field`.
    [[nodiscard]] std::string unknown_field(
        std::string_view key, std::span<const std::string_view> names, const char* raw_key) const;
    // A failure of the underlying parser (malformed JSON), in serde's words
    // where they are known.
    [[nodiscard]] std::string syntax(simdjson::error_code code);
    // "trailing characters" at the first character after the document, for a
    // document with more than whitespace after its value.
    [[nodiscard]] std::string trailing_characters();
    // Any other message, placed after the value just consumed.
    [[nodiscard]] std::string after_consumed(std::string_view message);
    // Any other message, placed as if `where` were the reader's position.
    [[nodiscard]] std::string at(std::string_view message, const char* where) const;
    // Where the value just consumed ends in the text.
    [[nodiscard]] const char* consumed_end();

private:
    // Where the reader stands once it has read the key starting at `raw_key`.
    [[nodiscard]] const char* after_key(const char* raw_key) const;
    [[nodiscard]] const char* next_token();

    simdjson::ondemand::document* m_document;
    std::string_view m_text;
    Positions m_positions;
};

// serde's description of what a value is: "integer `5`", "floating point
// `1.5`", "string \"a\"", "boolean `true`", "null", "sequence", "map".
// Consumes scalar values.
[[nodiscard]] std::string describe(Value& value);

} // namespace quv::util::json
