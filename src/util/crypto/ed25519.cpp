/*
 * Verifies one Ed25519 signature over a message held whole in memory, and reports a malformed key
 * or signature apart from one that does not match.
 */
#include "util/crypto/ed25519.h"

#include "util/crypto/openssl_ptr.h"

namespace quv::util::crypto {

Status ed25519_verify(ByteView public_key, ByteView message, ByteView signature)
{
    // OpenSSL gets the pointer and size as given, so wrong sizes are turned away first with their
    // own texts.
    if (public_key.size() != ed25519_public_key_size)
        return fail("invalid Ed25519 public key");
    if (signature.size() != ed25519_signature_size)
        return fail("invalid Ed25519 signature");

    detail::KeyPtr key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()));
    if (!key)
        return fail("invalid Ed25519 public key");
    detail::DigestContextPtr context(EVP_MD_CTX_new());
    detail::openssl_must(context != nullptr, "EVP_MD_CTX_new");
    // Ed25519 hashes internally, so no digest is named.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return fail("invalid Ed25519 public key");
    // Success is exactly 1: a mismatch gives 0, but other errors can be negative, which a plain
    // truth test would accept.
    if (EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size())
        != 1)
        return fail("the Ed25519 signature does not match");
    return {};
}

} // namespace quv::util::crypto
