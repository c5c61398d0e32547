#pragma once

// AES-256-GCM with a 96-bit nonce and a 128-bit tag. A sealed message is laid
// out as nonce || ciphertext || tag, so it carries everything but the key and
// the associated data needed to open it.
//
// Error texts: "invalid key", "invalid nonce", "no system randomness",
// "sealing failed", "sealed data is too short" and, for any message that does
// not authenticate (a changed byte, another key, other associated data),
// "the data does not open with this key".

#include <array>
#include <cstddef>
#include <cstdint>

#include "util/crypto/bytes.h"
#include "util/result/result.h"

namespace quv::util::crypto {

class Aes256Gcm {
public:
    static constexpr std::size_t key_size = 32;
    static constexpr std::size_t nonce_size = 12;
    static constexpr std::size_t tag_size = 16;

    // The key must be exactly 32 bytes.
    static Result<Aes256Gcm> create(ByteView key);

    Aes256Gcm(const Aes256Gcm&) = default;
    Aes256Gcm& operator=(const Aes256Gcm&) = default;
    ~Aes256Gcm();

    // Seals under 12 fresh random bytes as the nonce.
    Result<Bytes> seal(ByteView plaintext, ByteView associated_data) const;

    // Seals under the caller's nonce, which must never be used twice with one
    // key; for fixed test vectors and protocols that dictate the nonce.
    Result<Bytes> seal_with_nonce(ByteView nonce, ByteView plaintext, ByteView associated_data) const;

    // Answers the plaintext only when the whole message authenticates.
    Result<Bytes> open(ByteView message, ByteView associated_data) const;

private:
    explicit Aes256Gcm(ByteView key);

    std::array<std::uint8_t, key_size> m_key {};
};

} // namespace quv::util::crypto
