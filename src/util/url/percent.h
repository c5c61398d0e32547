#pragma once

// Percent-encoding and form encoding of URL parts. Encoding works on the
// bytes of the UTF-8 text: every byte outside printable ASCII is always
// encoded, so encoding byte by byte equals encoding the characters.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quv::util::url {

// The WHATWG URL percent-encode sets; each says what it encodes beyond another.
enum class EncodeSet {
    C0Control, // C0 controls and every non-ASCII byte
    Fragment, // C0Control plus space " < > `
    Query, // C0Control plus space " # < >
    SpecialQuery, // Query plus '
    Path, // Query plus ? ` { }
    PathSegment, // Path plus / % and backslash: one segment that stays one segment
    Userinfo, // Path plus / : ; = @ [ \ ] ^ |
    Component, // Userinfo plus $ % & + , (exactly what JavaScript's encodeURIComponent encodes)
    Form, // Component plus ! ' ( ) ~ (application/x-www-form-urlencoded)
};

bool in_encode_set(unsigned char byte, EncodeSet set);

// Every byte in the set becomes "%" and two upper-case hexadecimal digits.
std::string percent_encode(std::string_view text, EncodeSet set);
void append_percent_encoded(std::string& out, std::string_view text, EncodeSet set);

// Query values for the site: ASCII letters, digits and - . _ ~ are kept,
// every other byte becomes "%XX" (a space is "%20").
std::string urlencode(std::string_view text);

// The application/x-www-form-urlencoded byte serializer: a space becomes
// "+", ASCII letters, digits and * - . _ are kept, every other byte "%XX".
std::string form_encode(std::string_view text);

// "%" and two hexadecimal digits (either case) become that byte; a "%" not
// followed by two hexadecimal digits is kept as it is. The result is bytes,
// which need not be valid UTF-8 (see text::lossy_utf8).
std::string percent_decode(std::string_view text);

// Decodes only the escapes that spell whole, valid UTF-8 characters: "%41"
// and "%E2%80%8B" become "A" and U+200B, while an escape of a stray byte
// ("%FF", "%C3" alone, an overlong form, a surrogate) stays as written, so
// the result is valid UTF-8 wherever the text was. Decodes as often as the
// text was encoded, until no such escape is left: "%2520" gives " ", as does
// any chain of "%25" before "20", in time linear in the text.
std::string percent_decode_characters(std::string_view text);

// Reads application/x-www-form-urlencoded text into its pairs, in order:
// split at "&", empty pieces skipped, the first "=" separates name and value
// (no "=" gives an empty value), "+" reads as a space, percent escapes are
// decoded and the bytes read as UTF-8 with bad sequences as U+FFFD.
std::vector<std::pair<std::string, std::string>> parse_form(std::string_view text);

} // namespace quv::util::url
