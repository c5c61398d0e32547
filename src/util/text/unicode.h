#pragma once

// Character properties and case mapping from ICU, so that lower-casing,
// white space and letters follow the Unicode tables rather than the C
// library's locale.

#include <string>
#include <string_view>
#include <vector>

namespace quv::util::text {

// Full Unicode lower-casing without language rules (ICU's root locale):
// "İ" becomes "i" followed by U+0307, and a word-final "Σ" becomes "ς".
// Invalid UTF-8 reads as U+FFFD.
std::string to_lower(std::string_view text);
// The same over the text itself, which keeps its room when it is plain ASCII.
void lower_in_place(std::string& text);

// Lower-cases A-Z only; every other byte is copied.
std::string to_ascii_lower(std::string_view text);

// Whether every byte is below 0x80.
bool is_ascii(std::string_view text);

// The Unicode White_Space property (U+0009-U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_white_space(char32_t code_point);
bool contains_white_space(std::string_view text);

// Removes White_Space characters at both ends (only there).
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

// The words between runs of White_Space characters; no empty words.
std::vector<std::string_view> split_white_space(std::string_view text);

// Letters are the Alphabetic property, digits the numeric general
// categories (Nd, Nl, No); together they make "alphanumeric".
bool is_alphabetic(char32_t code_point);
bool is_numeric(char32_t code_point);
bool is_alphanumeric(char32_t code_point);

} // namespace quv::util::text
