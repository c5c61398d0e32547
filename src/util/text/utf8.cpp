#include "util/text/utf8.h"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>
#include <simdjson.h>

namespace quv::util::text {
namespace {

// The range the second byte must fall in, which rules out overlong forms,
// surrogates and values above U+10FFFF before the later bytes are seen.
struct Lead {
    std::size_t width;
    unsigned char second_low;
    unsigned char second_high;
};

Lead lead_of(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return { 2, 0x80, 0xBF };
    if (byte == 0xE0)
        return { 3, 0xA0, 0xBF };
    if (byte == 0xED)
        return { 3, 0x80, 0x9F };
    if (byte >= 0xE1 && byte <= 0xEF)
        return { 3, 0x80, 0xBF };
    if (byte == 0xF0)
        return { 4, 0x90, 0xBF };
    if (byte >= 0xF1 && byte <= 0xF3)
        return { 4, 0x80, 0xBF };
    if (byte == 0xF4)
        return { 4, 0x80, 0x8F };
    return { 0, 0, 0 };
}

// How many bytes from `offset` on are ASCII, looked at a word at a time:
// most text is, and each of those bytes is a character of its own.
std::size_t ascii_run(std::string_view text, std::size_t offset)
{
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    std::size_t end = offset;
    while (text.size() - end >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + end, sizeof word);
        if (word & high_bits)
            break;
        end += sizeof word;
    }
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80)
        ++end;
    return end - offset;
}

} // namespace

Decoded decode_at(std::string_view text, std::size_t offset)
{
    auto byte_at = [&](std::size_t index) { return static_cast<unsigned char>(text[offset + index]); };
    unsigned char first = byte_at(0);
    if (first < 0x80)
        return { first, 1, true };
    Lead lead = lead_of(first);
    if (lead.width == 0)
        return { replacement_character, 1, false };
    std::size_t available = text.size() - offset;
    if (available < 2 || byte_at(1) < lead.second_low || byte_at(1) > lead.second_high)
        return { replacement_character, 1, false };
    char32_t value = first & (0xFF >> (lead.width + 1));
    value = (value << 6) | (byte_at(1) & 0x3F);
    for (std::size_t index = 2; index < lead.width; ++index) {
        if (index >= available || !is_continuation_byte(byte_at(index)))
            return { replacement_character, index, false };
        value = (value << 6) | (byte_at(index) & 0x3F);
    }
    return { value, lead.width, true };
}

void append_utf8(std::string& out, char32_t code_point)
{
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

std::string lossy_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t offset = 0; offset < bytes.size();) {
        std::size_t ascii = ascii_run(bytes, offset);
        out.append(bytes.substr(offset, ascii));
        offset += ascii;
        if (offset == bytes.size())
            break;
        Decoded decoded = decode_at(bytes, offset);
        if (decoded.valid)
            out.append(bytes.substr(offset, decoded.length));
        else
            append_utf8(out, replacement_character);
        offset += decoded.length;
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes)
{
    // Compares many bytes at once: an agent's file of hundreds of megabytes
    // is checked in milliseconds.
    return bytes.empty() || simdjson::validate_utf8(bytes.data(), bytes.size());
}

Status validate_utf8(std::string_view bytes)
{
    // The decoder below only has to name the fault of text that has one.
    if (is_valid_utf8(bytes))
        return {};
    for (std::size_t offset = 0; offset < bytes.size();) {
        offset += ascii_run(bytes, offset);
        if (offset == bytes.size())
            break;
        Decoded decoded = decode_at(bytes, offset);
        if (!decoded.valid) {
            // A sequence cut short by the end of the input may still be
            // completed by more bytes, which callers reading a stream care about.
            if (offset + decoded.length == bytes.size()
                && lead_of(static_cast<unsigned char>(bytes[offset])).width > 0)
                return fail(fmt::format("incomplete utf-8 byte sequence from index {}", offset));
            return fail(
                fmt::format("invalid utf-8 sequence of {} bytes from index {}", decoded.length, offset));
        }
        offset += decoded.length;
    }
    return {};
}

std::size_t code_point_count(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count)
        offset += decode_at(text, offset).length;
    return count;
}

std::size_t utf16_length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        Decoded decoded = decode_at(text, offset);
        units += decoded.code_point >= 0x10000 ? 2 : 1;
        offset += decoded.length;
    }
    return units;
}

std::string_view first_code_points(std::string_view text, std::size_t count)
{
    std::size_t offset = 0;
    for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken)
        offset += decode_at(text, offset).length;
    return text.substr(0, offset);
}

} // namespace quv::util::text
