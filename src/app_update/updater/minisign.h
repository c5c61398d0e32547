#pragma once

// Checks a release archive against a minisign signature. The key and the
// signature travel as base64 of the files minisign writes (the public key
// file, the `.minisig` file). The trusted comment must name the archive's
// expected file name in its `file:` field, so that a signature made for
// another release (an older one, say) is refused.

#include <string>
#include <string_view>

#include "util/result/result.h"

namespace quv::app_update {

// `public_key` and `signature` are base64 texts; `file_name` the bundle name
// the trusted comment must carry. Both "Ed" (the archive itself) and "ED"
// (its BLAKE2b-512) signatures are accepted.
[[nodiscard]] quv::Status verify_minisign(std::string_view public_key, std::string_view signature,
    std::string_view bytes, std::string_view file_name);

} // namespace quv::app_update
