#include "util/text/fold.h"

#include <unicode/uchar.h>

#include "util/text/utf8.h"

namespace quv::util::text {

namespace {

char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFF01 + U'!';
    if (c == 0x3002 || c == 0xFF61)
        return U'.';
    if (u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER)
        return U'0' + static_cast<char32_t>(u_charDigitValue(static_cast<UChar32>(c)));
    return c;
}

} // namespace

std::string fold_for_matching(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        Decoded decoded = decode_at(text, at);
        append_utf8(out, folded(decoded.code_point));
        at += decoded.length;
    }
    return out;
}

} // namespace quv::util::text
