#pragma once

// The updater's two requests: the manifest, and the archive with its
// redirects followed by hand (https only, at most five). The archive's
// signature is what is trusted, not the host that serves it.

#include <optional>
#include <string>

#include "app_update/updater.h"
#include "util/http/client.h"

namespace quv::app_update {

inline constexpr int max_redirects = 5;

// The manifest's text, or none when the site answers 204 No Content.
[[nodiscard]] Result<std::optional<std::string>> fetch_manifest(
    const util::http::Client& client, const std::string& url);

// The archive at `url`, each received piece reported; 2xx only.
[[nodiscard]] Result<std::string> fetch_archive(
    const util::http::Client& client, std::string url, const ChunkCallback& on_chunk);

} // namespace quv::app_update
