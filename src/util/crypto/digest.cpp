/*
 * Computes SHA-256 and BLAKE2b-512 through OpenSSL. A Hasher owns a context that is ready for
 * input from construction on and again after each finish; the one-call functions go through
 * digest_of and need no Hasher. OpenSSL results are checked with openssl_must, not returned as a
 * Result.
 */
#include "util/crypto/digest.h"

#include "util/crypto/hex.h"
#include "util/crypto/openssl_ptr.h"

namespace quv::util::crypto {

namespace detail {
// Defined here so that the header gets by with a forward declaration of the context type and does
// not include OpenSSL.
void DigestContextFree::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}
} // namespace detail

namespace {

const EVP_MD* evp_digest(DigestAlgorithm algorithm)
{
    switch (algorithm) {
    case DigestAlgorithm::Sha256:
        return EVP_sha256();
    case DigestAlgorithm::Blake2b512:
        return EVP_blake2b512();
    }
    return nullptr;
}

} // namespace

template<DigestAlgorithm Algorithm>
Hasher<Algorithm>::Hasher()
    : m_context(EVP_MD_CTX_new())
{
    detail::openssl_must(m_context != nullptr, "EVP_MD_CTX_new");
    detail::openssl_must(
        EVP_DigestInit_ex(m_context.get(), evp_digest(Algorithm), nullptr) == 1, "EVP_DigestInit_ex");
}

template<DigestAlgorithm Algorithm>
Hasher<Algorithm>::Hasher(const Hasher& other)
    : m_context(EVP_MD_CTX_new())
{
    // The copy needs a context of its own to receive the running state; sharing the pointer would
    // mix the input of both hashers.
    detail::openssl_must(m_context != nullptr, "EVP_MD_CTX_new");
    detail::openssl_must(
        EVP_MD_CTX_copy_ex(m_context.get(), other.m_context.get()) == 1, "EVP_MD_CTX_copy_ex");
}

template<DigestAlgorithm Algorithm> void Hasher<Algorithm>::update(ByteView bytes)
{
    detail::openssl_must(
        EVP_DigestUpdate(m_context.get(), bytes.data(), bytes.size()) == 1, "EVP_DigestUpdate");
}

template<DigestAlgorithm Algorithm> typename Hasher<Algorithm>::Digest Hasher<Algorithm>::finish()
{
    Digest digest {};
    unsigned int length = 0;
    // The length test ties digest_size in the header to what OpenSSL really wrote.
    detail::openssl_must(
        EVP_DigestFinal_ex(m_context.get(), digest.data(), &length) == 1 && length == digest.size(),
        "EVP_DigestFinal_ex");
    // A finished context takes no more input until it is initialized again; without this the next
    // update would fail.
    detail::openssl_must(
        EVP_DigestInit_ex(m_context.get(), evp_digest(Algorithm), nullptr) == 1, "EVP_DigestInit_ex");
    return digest;
}

// The member templates are defined only in this file, so each algorithm must be instantiated here.
// A new one also needs its case in evp_digest, its size in digest_size and the extern line in the
// header.
template class Hasher<DigestAlgorithm::Sha256>;
template class Hasher<DigestAlgorithm::Blake2b512>;

namespace {

template<DigestAlgorithm Algorithm> typename Hasher<Algorithm>::Digest digest_of(ByteView bytes)
{
    typename Hasher<Algorithm>::Digest digest {};
    unsigned int length = 0;
    detail::openssl_must(
        EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, evp_digest(Algorithm), nullptr) == 1
            && length == digest.size(),
        "EVP_Digest");
    return digest;
}

} // namespace

Sha256Digest sha256(ByteView bytes)
{
    return digest_of<DigestAlgorithm::Sha256>(bytes);
}

std::string sha256_hex(ByteView bytes)
{
    return to_hex(sha256(bytes));
}

Blake2b512Digest blake2b_512(ByteView bytes)
{
    return digest_of<DigestAlgorithm::Blake2b512>(bytes);
}

} // namespace quv::util::crypto
