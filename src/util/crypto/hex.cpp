/*
 * Turns bytes into lower-case hexadecimal text, high four bits first, so 0xa3 becomes "a3" and
 * empty input an empty string.
 */
#include "util/crypto/hex.h"

namespace quv::util::crypto {

std::string to_hex(ByteView bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes.span()) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

} // namespace quv::util::crypto
