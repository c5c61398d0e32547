/*
 * Makes random version 4 UUIDs and converts UUIDs to and from text. Reading narrows the text step
 * by step: parse strips braces or the URN prefix, parse_hyphenated strips the hyphens, and
 * from_digits turns the remaining 32 characters into 16 bytes. Writing goes the other way, from
 * plain digits to digits with hyphens inserted.
 */
#include "util/crypto/uuid.h"

#include <algorithm>

#include "util/crypto/hex.h"
#include "util/crypto/random.h"

namespace quv::util::crypto {

namespace {

constexpr const char* invalid_uuid = "invalid UUID";
constexpr std::size_t simple_length = 32;
constexpr std::size_t hyphenated_length = 36;
constexpr std::string_view urn_prefix = "urn:uuid:";
constexpr std::array<std::size_t, 4> hyphen_offsets = { 8, 13, 18, 23 };

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads 32 hexadecimal digits, skipping nothing.
Result<Uuid> from_digits(std::string_view digits)
{
    // Callers must pass 32 characters, as the length is not checked here; parse and
    // parse_hyphenated both make sure of it.
    Uuid::Octets octets {};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        int high = hex_value(digits[2 * i]);
        int low = hex_value(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return fail(invalid_uuid);
        octets[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return Uuid(octets);
}

} // namespace

Result<Uuid> Uuid::generate_v4()
{
    Octets octets {};
    QUV_TRY(fill_random(octets));
    // The top four bits of byte 6 hold the version and the top two of byte 8 the variant, so a
    // random 0xff becomes 0x4f and 0xbf there.
    octets[6] = static_cast<std::uint8_t>((octets[6] & 0x0f) | 0x40);
    octets[8] = static_cast<std::uint8_t>((octets[8] & 0x3f) | 0x80);
    return Uuid(octets);
}

Result<Uuid> Uuid::parse_hyphenated(std::string_view text)
{
    if (text.size() != hyphenated_length)
        return fail(invalid_uuid);
    std::string digits;
    digits.reserve(simple_length);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool hyphen_place
            = std::find(hyphen_offsets.begin(), hyphen_offsets.end(), i) != hyphen_offsets.end();
        // Refuses a missing hyphen as well as a stray one, which leaves exactly 32 characters for
        // from_digits.
        if (hyphen_place != (text[i] == '-'))
            return fail(invalid_uuid);
        if (!hyphen_place)
            digits.push_back(text[i]);
    }
    return from_digits(digits);
}

Result<Uuid> Uuid::parse(std::string_view text)
{
    if (text.size() == simple_length)
        return from_digits(text);
    if (text.size() == hyphenated_length + 2 && text.front() == '{' && text.back() == '}')
        return parse_hyphenated(text.substr(1, hyphenated_length));
    if (text.starts_with(urn_prefix))
        return parse_hyphenated(text.substr(urn_prefix.size()));
    return parse_hyphenated(text);
}

std::string Uuid::simple() const
{
    return to_hex(m_octets);
}

std::string Uuid::hyphenated() const
{
    std::string text = simple();
    // The offsets count earlier hyphens, so insertion must go in ascending order: the second lands
    // at 13, after 12 digits and one hyphen.
    for (std::size_t offset : hyphen_offsets)
        text.insert(offset, 1, '-');
    return text;
}

} // namespace quv::util::crypto
