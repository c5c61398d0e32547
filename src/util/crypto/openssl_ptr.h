#pragma once

// Owning holders for OpenSSL's C handles, private to the crypto kit. Every
// handle the kit takes is released by one of these, on every path.

#include <memory>

#include <openssl/evp.h>

namespace quv::util::crypto::detail {

template<auto Free> struct OpensslFree {
    template<typename T> void operator()(T* handle) const { Free(handle); }
};

template<typename T, auto Free> using OpensslPtr = std::unique_ptr<T, OpensslFree<Free>>;

using CipherContextPtr = OpensslPtr<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using DigestContextPtr = OpensslPtr<EVP_MD_CTX, EVP_MD_CTX_free>;
using KeyPtr = OpensslPtr<EVP_PKEY, EVP_PKEY_free>;
using MacPtr = OpensslPtr<EVP_MAC, EVP_MAC_free>;
using MacContextPtr = OpensslPtr<EVP_MAC_CTX, EVP_MAC_CTX_free>;

// For steps that fail only when OpenSSL itself is unusable (no memory, the
// default provider missing): nothing a caller could do about it, so the
// process stops with OpenSSL's reason instead of handing back a wrong digest.
void openssl_must(bool succeeded, const char* step);

} // namespace quv::util::crypto::detail
