#pragma once

#include "util/crypto/bytes.h"
#include "util/crypto/digest.h"

namespace quv::util::crypto {

// HMAC-SHA-256 (RFC 2104). Any key length works: a key longer than the
// 64-byte block is first replaced by its SHA-256, an empty key is allowed.
Sha256Digest hmac_sha256(ByteView key, ByteView message);

} // namespace quv::util::crypto
