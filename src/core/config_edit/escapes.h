#pragma once

#include <optional>
#include <string_view>

namespace quv::core::config_edit {

// The character a one-letter escape stands for in both JSON and TOML
// strings (each format adds its own few); none for any other letter.
[[nodiscard]] inline std::optional<char> short_escape(char letter)
{
    switch (letter) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return std::nullopt;
    }
}

// The value of hexadecimal digits of either case, as escapes in JSON and
// TOML strings spell code points; none when any character is not a digit.
[[nodiscard]] inline std::optional<char32_t> hex_value(std::string_view digits)
{
    char32_t value = 0;
    for (char c : digits) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<char32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<char32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<char32_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// The halves of a UTF-16 surrogate pair, which a JSON "\u" escape spells
// one at a time.
[[nodiscard]] inline bool is_leading_surrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
[[nodiscard]] inline bool is_trailing_surrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
[[nodiscard]] inline bool is_surrogate(char32_t unit)
{
    return is_leading_surrogate(unit) || is_trailing_surrogate(unit);
}

} // namespace quv::core::config_edit
