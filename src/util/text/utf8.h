#pragma once

// UTF-8 handling that never fails on bad bytes: every invalid sequence reads
// as U+FFFD, one replacement per maximal invalid subpart (the rule of the
// Unicode standard's "best practice", which Rust's from_utf8_lossy and the
// WHATWG decoder follow too), so counts and cuts agree with the lossy text.

#include <cstddef>
#include <string>
#include <string_view>

#include "util/result/result.h"

namespace quv::util::text {

inline constexpr char32_t replacement_character = U'\uFFFD';

struct Decoded {
    char32_t code_point; // U+FFFD for an invalid sequence
    std::size_t length; // bytes taken, at least 1
    bool valid;
};

// Whether the byte continues a character (10xxxxxx) rather than starting one.
constexpr bool is_continuation_byte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Reads the character that starts at `offset`; `offset` must be inside `text`.
Decoded decode_at(std::string_view text, std::size_t offset);

void append_utf8(std::string& out, char32_t code_point);

// The text with every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Fails with "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I" for the first bad sequence.
Status validate_utf8(std::string_view bytes);

// Unicode scalar values ("characters"); an invalid sequence counts as one.
std::size_t code_point_count(std::string_view text);

// UTF-16 code units: a character outside the Basic Multilingual Plane counts
// two, every other character (U+FFFD for a bad sequence included) one.
std::size_t utf16_length(std::string_view text);

// The first `count` characters of the text (the whole text when it is
// shorter), never cutting a multi-byte character apart.
std::string_view first_code_points(std::string_view text, std::size_t count);

} // namespace quv::util::text
