#pragma once

// The updater's two requests: the manifest, and the archive with its
// redirects followed by hand (https only, at most five). The archive's
// signature is what is trusted, not the host that serves it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app_update/updater.h"
#include "util/http/client.h"

namespace quv::app_update {

inline constexpr int max_redirects = 5;
// Shown to the user; says no path or address.
inline constexpr std::string_view download_stalled = "The update download stalled. Check your connection and try again.";

// The manifest's text, or none when the site answers 204 No Content.
[[nodiscard]] Result<std::optional<std::string>> fetch_manifest(
    const util::http::Client& client, const std::string& url);

// Writes the archive at `url` (2xx only) to the open file `fd` as it
// streams, each written piece reported. An archive over `limit` bytes is
// refused with `bundle_too_large`: at once when its announced length is
// larger, else at the first piece that would pass the limit. A client's
// low-speed limit that ends the transfer answers `download_stalled`.
[[nodiscard]] quv::Status fetch_archive(const util::http::Client& client, std::string url, int fd,
    std::uint64_t limit, const ChunkCallback& on_chunk);

} // namespace quv::app_update
