#pragma once

#include <cstddef>

#include "util/crypto/bytes.h"
#include "util/result/result.h"

namespace quv::util::crypto {

inline constexpr std::size_t ed25519_public_key_size = 32;
inline constexpr std::size_t ed25519_signature_size = 64;

// Checks a pure Ed25519 signature (RFC 8032) of `message`. Fails with
// "invalid Ed25519 public key" (not 32 bytes, or refused by OpenSSL),
// "invalid Ed25519 signature" (not 64 bytes) or
// "the Ed25519 signature does not match".
Status ed25519_verify(ByteView public_key, ByteView message, ByteView signature);

} // namespace quv::util::crypto
