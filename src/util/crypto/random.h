#pragma once

// The system's secure random source (OpenSSL's DRBG, seeded by the kernel).
// Every failure is the text "no system randomness".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "util/crypto/bytes.h"
#include "util/result/result.h"

namespace quv::util::crypto {

Status fill_random(std::span<std::uint8_t> out);

Result<Bytes> random_bytes(std::size_t count);

// `count` characters drawn uniformly from the 62 ASCII letters and digits, as
// temporary and staging file names use.
Result<std::string> random_alphanumeric(std::size_t count);

} // namespace quv::util::crypto
