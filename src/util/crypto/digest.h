#pragma once

// SHA-256 and BLAKE2b-512, in one call or fed piece by piece. The streaming
// form is for inputs that are not in memory at once: a folder's files in
// order, a downloaded archive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "util/crypto/bytes.h"

struct evp_md_ctx_st;

namespace quv::util::crypto {

enum class DigestAlgorithm {
    Sha256,
    Blake2b512,
};

constexpr std::size_t digest_size(DigestAlgorithm algorithm)
{
    return algorithm == DigestAlgorithm::Sha256 ? 32 : 64;
}

namespace detail {
struct DigestContextFree {
    void operator()(evp_md_ctx_st* context) const;
};
} // namespace detail

template<DigestAlgorithm Algorithm> class Hasher {
public:
    using Digest = std::array<std::uint8_t, digest_size(Algorithm)>;

    Hasher();
    // A hasher that has been fed what this one has, and goes on apart from
    // it: two inputs that share a long start digest it once.
    Hasher(const Hasher& other);
    Hasher& operator=(const Hasher&) = delete;
    Hasher(Hasher&&) noexcept = default;
    Hasher& operator=(Hasher&&) noexcept = default;

    void update(ByteView bytes);

    // Answers the digest of everything fed since construction or the last
    // finish, and starts over with no input.
    Digest finish();

private:
    std::unique_ptr<evp_md_ctx_st, detail::DigestContextFree> m_context;
};

extern template class Hasher<DigestAlgorithm::Sha256>;
extern template class Hasher<DigestAlgorithm::Blake2b512>;

using Sha256 = Hasher<DigestAlgorithm::Sha256>;
using Blake2b512 = Hasher<DigestAlgorithm::Blake2b512>;
using Sha256Digest = Sha256::Digest;
using Blake2b512Digest = Blake2b512::Digest;

Sha256Digest sha256(ByteView bytes);

// 64 lower-case hexadecimal digits.
std::string sha256_hex(ByteView bytes);

Blake2b512Digest blake2b_512(ByteView bytes);

} // namespace quv::util::crypto
