#pragma once

// Helpers for known-answer tests: published vectors come in hexadecimal, and
// tampering is checked by flipping each bit of a message in turn.

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "util/crypto/bytes.h"

namespace quv::util::crypto::testing {

inline Bytes from_hex(std::string_view hex)
{
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    EXPECT_EQ(hex.size() % 2, 0u) << hex;
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(digit(hex[i]) << 4 | digit(hex[i + 1])));
    return bytes;
}

// One copy of `bytes` per bit, with that bit flipped.
inline std::vector<Bytes> one_bit_flips(const Bytes& bytes)
{
    std::vector<Bytes> copies;
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        copies.push_back(bytes);
        copies.back()[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    }
    return copies;
}

} // namespace quv::util::crypto::testing
