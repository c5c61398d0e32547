/*
 * Encodes and decodes URL text byte by byte. The encoders differ in which bytes they keep: most
 * ask in_encode_set() about the chosen set, urlencode() has its own short list, and
 * append_escape() writes each escape. The decoders share escaped_byte(), which also checks the
 * bounds. percent_decode() makes one pass and may yield arbitrary bytes, while
 * percent_decode_characters() repeats until no escape of a whole character is left. No function
 * keeps state between calls.
 */
#include "util/url/percent.h"

#include <algorithm>
#include <optional>

#include "util/text/utf8.h"

namespace quv::util::url {
namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

bool in_extra(unsigned char byte, std::string_view extra)
{
    return extra.find(static_cast<char>(byte)) != extra.npos;
}

std::optional<unsigned char> hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned char>(c - 'A' + 10);
    return std::nullopt;
}

// The byte a "%" and two hexadecimal digits (either case) at `at` stand for.
std::optional<unsigned char> escaped_byte(std::string_view text, std::size_t at)
{
    // An escape cut short by the end of the text, such as "%4", is no escape; this test also keeps
    // the two reads below in range.
    if (at + 2 >= text.size() || text[at] != '%')
        return std::nullopt;
    auto high = hex_value(text[at + 1]);
    auto low = hex_value(text[at + 2]);
    if (!high || !low)
        return std::nullopt;
    return static_cast<unsigned char>((*high << 4) | *low);
}

constexpr std::size_t escape_size = 3;
// UTF-8 uses at most four bytes for a character.
constexpr std::size_t longest_character = 4;

// How many escapes at the end of the text spell one whole, valid UTF-8
// character ("%41", "%E2%80%8B"), if they do.
std::optional<std::size_t> escapes_of_character_at_end(std::string_view text)
{
    std::string bytes;
    // Walks back one escape at a time, putting each byte in front. For "%E2%80%8B" the bytes 8B
    // and 80 8B are not valid, but E2 80 8B is, so the answer is 3.
    for (std::size_t count = 1; count <= longest_character && escape_size * count <= text.size(); ++count) {
        auto byte = escaped_byte(text, text.size() - escape_size * count);
        if (!byte)
            return std::nullopt;
        bytes.insert(bytes.begin(), static_cast<char>(*byte));
        auto character = text::decode_at(bytes, 0);
        // The length must match too: for "%41%80" the two bytes start with a valid "A", but that
        // character covers only the first of them.
        if (character.valid && character.length == count)
            return count;
    }
    return std::nullopt;
}

void append_escape(std::string& out, unsigned char byte)
{
    out += '%';
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 0x0F];
}

bool is_ascii_alphanumeric(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

} // namespace

bool in_encode_set(unsigned char byte, EncodeSet set)
{
    // Common to all the sets, so the lists below name printable characters only. 0x7F is included,
    // being above "~" (0x7E).
    if (byte < 0x20 || byte > 0x7E)
        return true;
    switch (set) {
    case EncodeSet::C0Control:
        return false;
    case EncodeSet::Fragment:
        return in_extra(byte, " \"<>`");
    case EncodeSet::Query:
        return in_extra(byte, " \"#<>");
    case EncodeSet::SpecialQuery:
        return in_extra(byte, " \"#<>'");
    case EncodeSet::Path:
        return in_extra(byte, " \"#<>?`{}");
    case EncodeSet::PathSegment:
        return in_extra(byte, " \"#<>?`{}/%\\");
    case EncodeSet::Userinfo:
        return in_extra(byte, " \"#<>?`{}/:;=@[\\]^|");
    case EncodeSet::Component:
        return in_extra(byte, " \"#<>?`{}/:;=@[\\]^|$%&+,");
    case EncodeSet::Form:
        return in_extra(byte, " \"#<>?`{}/:;=@[\\]^|$%&+,!'()~");
    }
    return true;
}

void append_percent_encoded(std::string& out, std::string_view text, EncodeSet set)
{
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (in_encode_set(byte, set))
            append_escape(out, byte);
        else
            out += c;
    }
}

std::string percent_encode(std::string_view text, EncodeSet set)
{
    std::string out;
    out.reserve(text.size());
    append_percent_encoded(out, text, set);
    return out;
}

std::string urlencode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Unlike the Form set, this keeps "~" and escapes "*".
        if (is_ascii_alphanumeric(byte) || in_extra(byte, "-._~"))
            out += c;
        else
            append_escape(out, byte);
    }
    return out;
}

std::string form_encode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Tested first, since the Form set holds the space and would make it "%20". "a b&c"
        // becomes "a+b%26c".
        if (c == ' ')
            out += '+';
        else
            append_percent_encoded(out, std::string_view(&c, 1), EncodeSet::Form);
    }
    return out;
}

std::string percent_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (auto byte = escaped_byte(text, i)) {
            out += static_cast<char>(*byte);
            // With the loop's own increment this passes all three characters. The decoded byte is
            // not looked at again, so "%2541" gives "%41".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string percent_decode_characters(std::string_view text)
{
    // The decoded part holds no escape of a whole character, so a new one can
    // only end at the character just added: each character is looked at once
    // and each decoding shortens the text, which keeps a long chain of "%25"
    // linear.
    std::string decoded;
    decoded.reserve(text.size());
    for (char c : text) {
        decoded += c;
        // One decoding can complete another escape: in "%%32%30" the "2" and then the "0" are
        // decoded, which forms "%20", and the second turn makes that a space.
        while (auto escapes = escapes_of_character_at_end(decoded)) {
            std::string character;
            // The bytes are gathered before the resize below cuts off the escapes they are read
            // from.
            for (auto at = decoded.size() - escape_size * *escapes; at < decoded.size(); at += escape_size)
                character += static_cast<char>(*escaped_byte(decoded, at));
            decoded.resize(decoded.size() - escape_size * *escapes);
            decoded += character;
        }
    }
    return decoded;
}

std::vector<std::pair<std::string, std::string>> parse_form(std::string_view text)
{
    auto decode = [](std::string_view part) {
        std::string spaced(part);
        // Must come before the percent decoding, or a real plus sign sent as "%2B" would turn into
        // a space.
        std::replace(spaced.begin(), spaced.end(), '+', ' ');
        return text::lossy_utf8(percent_decode(spaced));
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        // Without a "&", amp is npos and the piece is all the remaining text. Splitting before
        // decoding keeps an escaped "%26" or "%3D" inside its name or value.
        std::string_view piece = text.substr(0, amp);
        text = amp == text.npos ? std::string_view() : text.substr(amp + 1);
        if (piece.empty())
            continue;
        std::size_t equals = piece.find('=');
        std::string_view name = piece.substr(0, equals);
        std::string_view value = equals == piece.npos ? std::string_view() : piece.substr(equals + 1);
        pairs.emplace_back(decode(name), decode(value));
    }
    return pairs;
}

} // namespace quv::util::url
