#pragma once

#include <string>
#include <string_view>

#include "core/archive/progress_sink.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"

namespace quv::core {

// Downloads GitHub's zip archive of one commit ("owner/name" and a 40-digit
// revision, both already checked) into memory, at most 100 MiB, reporting
// progress every 512 KiB. Redirects are not followed: a 3xx body is taken as
// the archive and fails to open as one. A failed transfer or a refusing
// status reads as a short text that names GitHub, never the address.
[[nodiscard]] Result<std::string> fetch_github_archive(const util::http::Endpoints& endpoints,
    std::string_view repository, std::string_view revision, const ProgressSink& progress);

} // namespace quv::core
