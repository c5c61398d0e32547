#pragma once

// The vault's own writer for sealed files: a temporary file beside the target
// (its extension replaced by "tmp"), readable by the owner only, flushed to
// the device and then renamed over the target, so the target holds either its
// old bytes or the new ones. Not a general state-file writer: those go
// through the install manager's atomic writer.

#include "util/result/result.h"

#include <filesystem>
#include <string_view>

namespace quv::site::vault {

// Errors: "no parent directory", or the system's text for a file failure.
// A temporary file left by a failed write is reused by the next one.
Status write_file(const std::filesystem::path& target, std::string_view bytes);

} // namespace quv::site::vault
