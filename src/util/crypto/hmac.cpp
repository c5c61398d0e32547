#include "util/crypto/hmac.h"

#include <array>

#include <openssl/core_names.h>
#include <openssl/params.h>

#include "util/crypto/openssl_ptr.h"

namespace quv::util::crypto {

Sha256Digest hmac_sha256(ByteView key, ByteView message)
{
    // Fetched once: finding the implementation costs more than hashing a
    // short message, and the fetched object may serve every thread.
    static const detail::MacPtr mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    detail::openssl_must(mac != nullptr, "EVP_MAC_fetch");
    detail::MacContextPtr context(EVP_MAC_CTX_new(mac.get()));
    detail::openssl_must(context != nullptr, "EVP_MAC_CTX_new");

    char digest_name[] = "SHA256";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
        OSSL_PARAM_construct_end(),
    };
    // An empty key pads to the same block of zeros as a one-byte zero key.
    // OpenSSL reads an empty key without storage as "no key given" and fails,
    // so every empty key goes in as that equivalent one.
    static constexpr std::array<std::uint8_t, 1> zero_key = { 0 };
    ByteView effective_key = key.empty() ? ByteView(zero_key) : key;
    detail::openssl_must(
        EVP_MAC_init(context.get(), effective_key.data(), effective_key.size(), params) == 1, "EVP_MAC_init");
    detail::openssl_must(
        EVP_MAC_update(context.get(), message.data(), message.size()) == 1, "EVP_MAC_update");

    Sha256Digest digest {};
    std::size_t length = 0;
    detail::openssl_must(
        EVP_MAC_final(context.get(), digest.data(), &length, digest.size()) == 1 && length == digest.size(),
        "EVP_MAC_final");
    return digest;
}

} // namespace quv::util::crypto
