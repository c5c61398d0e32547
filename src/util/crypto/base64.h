#pragma once

// Standard base64 (RFC 4648 section 4: "A"-"Z", "a"-"z", "0"-"9", "+", "/",
// "=" padding). Written by hand because OpenSSL's decoder is lenient: it
// skips white space and accepts missing padding, which the application's
// data URLs and file previews must refuse.

#include <string>
#include <string_view>

#include "util/crypto/bytes.h"
#include "util/result/result.h"

namespace quv::util::crypto {

// Padded, no line breaks.
std::string base64_encode(ByteView bytes);

// Strict: the length is a multiple of 4, every character is from the
// alphabet, "=" appears only as the canonical padding at the end, and the
// unused bits of the last symbol are zero. White space anywhere fails; callers
// that allow it around the text trim first. The empty text decodes to no bytes.
Result<Bytes> base64_decode(std::string_view text);

} // namespace quv::util::crypto
