#pragma once

#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::source {

// Largest file shown, decoded: 512 KiB.
inline constexpr std::size_t largest_preview = 524'288;

// The text of a GitHub contents answer for one file, as {text, path, url,
// size}: only a base64 file of at most 512 KiB whose bytes are UTF-8 text
// without NUL.
[[nodiscard]] Result<util::json::Ordered> file_preview(const util::json::Ordered& answer);

} // namespace quv::source
