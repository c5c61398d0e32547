#include "util/text/unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "util/text/utf8.h"

namespace quv::util::text {

namespace {

// Long texts (descriptions) are read eight bytes at a time.
constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

char lower_ascii_byte(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Lower-cases A-Z and copies every other byte.
void lower_ascii(std::string& text)
{
    char* bytes = text.data();
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, sizeof word);
        if (word & high_bits) {
            std::transform(bytes + at, bytes + at + sizeof word, bytes + at, lower_ascii_byte);
            continue;
        }
        // Per byte, all below 0x80: the high bit of byte + 0x3F is set from
        // 'A' on, that of byte + 0x25 from '[' on, and no sum carries into
        // the next byte.
        std::uint64_t upper = (word + 0x3F3F3F3F3F3F3F3FULL) & ~(word + 0x2525252525252525ULL) & high_bits;
        word |= upper >> 2;
        std::memcpy(bytes + at, &word, sizeof word);
    }
    std::transform(bytes + at, bytes + text.size(), bytes + at, lower_ascii_byte);
}

} // namespace

std::string to_lower(std::string_view text)
{
    std::string out(text);
    lower_in_place(out);
    return out;
}

void lower_in_place(std::string& text)
{
    // Plain ASCII is the common case (names, tags, ids) and lower-cases the
    // same without the round trip through UTF-16.
    if (is_ascii(text)) {
        lower_ascii(text);
        return;
    }
    // ICU reads invalid UTF-8 as U+FFFD as well, but one replacement per
    // bad byte; cleaning first keeps one rule across the kit.
    std::string clean = lossy_utf8(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(clean);
    unicode.toLower(icu::Locale::getRoot());
    text.clear();
    unicode.toUTF8String(text);
}

std::string to_ascii_lower(std::string_view text)
{
    std::string out(text);
    lower_ascii(out);
    return out;
}

bool is_ascii(std::string_view text)
{
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (word & high_bits)
            return false;
    }
    return std::all_of(text.begin() + std::ptrdiff_t(at), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool is_white_space(char32_t code_point)
{
    if (code_point < 0x80)
        return code_point == ' ' || (code_point >= '\t' && code_point <= '\r');
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE);
}

bool contains_white_space(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        Decoded decoded = decode_at(text, offset);
        if (is_white_space(decoded.code_point))
            return true;
        offset += decoded.length;
    }
    return false;
}

std::string_view trim_start(std::string_view text)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        Decoded decoded = decode_at(text, offset);
        if (!is_white_space(decoded.code_point))
            break;
        offset += decoded.length;
    }
    return text.substr(offset);
}

std::string_view trim_end(std::string_view text)
{
    // A byte below 0x80 is a character of its own whatever comes before it,
    // so trailing ASCII settles the end without reading the rest.
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80) {
        if (!is_white_space(static_cast<unsigned char>(text.back())))
            return text;
        text.remove_suffix(1);
    }
    // Decoding forwards keeps the end of the last non-space character exact
    // even when bad bytes sit in between.
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        Decoded decoded = decode_at(text, offset);
        offset += decoded.length;
        if (!is_white_space(decoded.code_point))
            end = offset;
    }
    return text.substr(0, end);
}

std::string_view trim(std::string_view text)
{
    return trim_end(trim_start(text));
}

std::vector<std::string_view> split_white_space(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t word_start = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        Decoded decoded = decode_at(text, offset);
        if (is_white_space(decoded.code_point)) {
            if (offset > word_start)
                words.push_back(text.substr(word_start, offset - word_start));
            word_start = offset + decoded.length;
        }
        offset += decoded.length;
    }
    if (offset > word_start)
        words.push_back(text.substr(word_start));
    return words;
}

bool is_alphabetic(char32_t code_point)
{
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t code_point)
{
    int8_t category = u_charType(static_cast<UChar32>(code_point));
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

bool is_alphanumeric(char32_t code_point)
{
    return is_alphabetic(code_point) || is_numeric(code_point);
}

} // namespace quv::util::text
