#pragma once

#include <string_view>

namespace quv::app_update {

// The release-signing public key: base64 of the minisign public key file.
// Only the holder of its secret key can publish an update this build
// installs.
inline constexpr std::string_view release_public_key
    = "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzVDQzY5MzQ2MkU0MzFDQgpSV1RMTWVSaU5Hbk1OVllBaTc4aF"
      "psR2I2Q3JP"
      "N2llQWtJZkRQZlZ5ZC9UOEdvcVhKc3FIRUZlTgo=";

} // namespace quv::app_update
