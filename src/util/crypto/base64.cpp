/*
 * Converts between bytes and padded base64 text. Encoding packs three bytes into a 24-bit group
 * and cuts it into four 6-bit symbols; decoding does the reverse with a lookup table built from
 * the same alphabet at compile time. Decoding refuses what encoding would not produce, so each
 * byte sequence has just one accepted text.
 */
#include "util/crypto/base64.h"

#include <array>

#include <fmt/format.h>

namespace quv::util::crypto {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t not_in_alphabet = -1;

// Has an entry for each of the 256 byte values, so a lookup needs no range check.
constexpr std::array<std::int8_t, 256> make_decode_table()
{
    std::array<std::int8_t, 256> table {};
    table.fill(not_in_alphabet);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> decode_table = make_decode_table();

} // namespace

std::string base64_encode(ByteView bytes)
{
    auto in = bytes.span();
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    text.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        // "Man" is 0x4d616e, which splits into 19, 22, 5 and 46 and gives "TWFu".
        std::uint32_t group = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        text.push_back(alphabet[group >> 18 & 0x3f]);
        text.push_back(alphabet[group >> 12 & 0x3f]);
        text.push_back(alphabet[group >> 6 & 0x3f]);
        text.push_back(alphabet[group & 0x3f]);
    }
    std::size_t rest = in.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero: "M" gives "TQ==" and "Ma" gives "TWE=".
        std::uint32_t group = in[i] << 16 | (rest == 2 ? in[i + 1] << 8 : 0);
        text.push_back(alphabet[group >> 18 & 0x3f]);
        text.push_back(alphabet[group >> 12 & 0x3f]);
        text.push_back(rest == 2 ? alphabet[group >> 6 & 0x3f] : '=');
        text.push_back('=');
    }
    return text;
}

Result<Bytes> base64_decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return fail(fmt::format("invalid base64: length {} is not a multiple of 4", text.size()));

    // Padding may only fill the last one or two places of the last group.
    std::size_t padding = 0;
    if (text.ends_with("=="))
        padding = 2;
    else if (text.ends_with("="))
        padding = 1;
    // An "=" anywhere else stays among the symbols and fails the table lookup; "====" fails at
    // offset 0.
    std::size_t symbols = text.size() - padding;

    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        // The cast matters where char is signed: a byte above 0x7f would otherwise be a negative
        // index.
        std::int8_t value = decode_table[static_cast<std::uint8_t>(text[i])];
        if (value == not_in_alphabet)
            return fail(fmt::format("invalid base64: unexpected character at offset {}", i));
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (i % 4 == 3) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            // Starting afresh leaves only the bits of an unfinished last group for the padding
            // cases below.
            group = 0;
        }
    }
    if (padding == 2) {
        // Two symbols carry 12 bits, of which the last 4 are unused.
        if ((group & 0x0f) != 0)
            return fail("invalid base64: non-zero bits after the last byte");
        // "TQ==" leaves 19 and 16, together 1232, and dropping 4 bits gives 77, "M". "TR==" would
        // give the same byte, but its spare bits are not zero.
        bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (padding == 1) {
        // Three symbols carry 18 bits, of which the last 2 are unused.
        if ((group & 0x03) != 0)
            return fail("invalid base64: non-zero bits after the last byte");
        // The narrowing casts keep the low 8 bits: "TWE=" leaves 79236, which gives 77 and then
        // 97, "Ma".
        bytes.push_back(static_cast<std::uint8_t>(group >> 10));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return bytes;
}

} // namespace quv::util::crypto
