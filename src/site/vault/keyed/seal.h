#pragma once

// Seals bytes for a purpose with AES-256-GCM under the purpose's key, the
// purpose bound in as associated data so that data sealed for one purpose
// never opens for another. A sealed message is "K1", the 12-byte nonce, the
// ciphertext and the 16-byte tag. The vault knows nothing of what it seals.

#include "site/vault/keyed/key_store.h"
#include "util/crypto/bytes.h"
#include "util/result/result.h"

#include <string_view>

namespace quv::site::vault::keyed {

inline constexpr std::string_view sealed_header = "K1";

// 1 to 128 bytes, each printable ASCII other than space.
bool is_valid_purpose(std::string_view purpose);

// Makes the purpose's key on first use. Errors: "invalid purpose", the key
// store's text, "no key", "no system randomness", "invalid key",
// "sealing failed".
Result<util::crypto::Bytes> seal(KeyStore& keys, std::string_view purpose, util::crypto::ByteView plaintext);

// Takes the message without its "K1" header (callers test it themselves);
// never makes a key. Errors: "sealed data is too short", "invalid purpose",
// the key store's text, "no key for this purpose", "invalid key",
// "the data does not open with this key".
Result<util::crypto::Bytes> open(KeyStore& keys, std::string_view purpose, util::crypto::ByteView message);

} // namespace quv::site::vault::keyed
