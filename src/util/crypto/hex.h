#pragma once

#include <string>

#include "util/crypto/bytes.h"

namespace quv::util::crypto {

// Two lower-case hexadecimal digits per byte, the form every digest and id
// of the application is written in.
std::string to_hex(ByteView bytes);

} // namespace quv::util::crypto
