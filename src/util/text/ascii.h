#pragma once

// Character tests and case for the ASCII range alone, where a rule names
// ASCII letters and digits and nothing of other scripts may pass.

namespace quv::util::text {

constexpr bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool is_ascii_alphanumeric(char c)
{
    return is_ascii_digit(c) || is_ascii_letter(c);
}

constexpr char to_ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace quv::util::text
