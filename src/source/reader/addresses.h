#pragma once

// The GitHub REST addresses the reader asks. The repository text and every
// suffix are checked before they get here; paths go in as encoded segments.

#include <string>
#include <string_view>

#include "util/result/result.h"
#include "util/url/url.h"

namespace quv::source {

// `<api>/repos/<repo>`, then "/" and the suffix when there is one.
[[nodiscard]] Result<util::url::Url> repo_url(
    std::string_view github_api, std::string_view repo, std::string_view suffix);

// `<api>/repos/<repo>/contents/<segments of path>?ref=<revision>`, after the
// path passes `valid_path`.
[[nodiscard]] Result<util::url::Url> contents_url(
    std::string_view github_api, std::string_view repo, std::string_view path, std::string_view revision);

} // namespace quv::source
