#pragma once

// The update manifest `/app/latest.json`: the newest release's version,
// notes and date, and per platform the archive's address and signature.

#include <optional>
#include <string>
#include <string_view>

#include "app_update/update.h"
#include "app_update/version.h"
#include "util/result/result.h"

namespace quv::app_update {

// "linux-x86_64" or "linux-aarch64".
[[nodiscard]] std::string_view platform_key();

// The update the manifest text offers this platform; none when its version
// is not newer than `current`. Fails on a manifest that cannot be read, a
// bad version, no entry for this platform or an address that is not https.
[[nodiscard]] Result<std::optional<Update>> read_manifest(std::string_view text, const Version& current);

} // namespace quv::app_update
