#pragma once

// What the finder's requests to the site need: the query address, the HTTP
// client, the bounded body and the check of the project folder the finder is
// pointed at.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "find_skill/needs/need.h"
#include "util/http/client.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"

namespace quv::find_skill {

// The finder's answer is read up to this many bytes.
inline constexpr std::size_t search_body_bytes = 1024 * 1024;

// The one failure of a folder the finder cannot use.
inline constexpr std::string_view project_failure = "project";

// "<site>/api/find?needs=q:type;q:type…" with the agent only when it is one
// the finder knows. Fails with "valid Find Skill endpoint" when the site's
// address does not parse.
[[nodiscard]] Result<std::string> search_url(
    std::string_view site, std::span<const Need> needs, const std::optional<std::string>& agent);

// The site's finder address without a query (the prompt comes from there).
[[nodiscard]] Result<std::string> finder_url(std::string_view site, std::string_view path);

// Blocking, 12 seconds for a whole request, no redirects, bodies cut one byte
// past the largest the finder reads.
[[nodiscard]] Result<util::http::Client> client(const util::http::Endpoints& endpoints);

// The body when it has at most `limit` bytes, else none.
[[nodiscard]] std::optional<std::string> response_bytes(
    const util::http::Response& response, std::size_t limit);

// The canonical path of an existing folder given as an absolute path, or
// "project".
[[nodiscard]] Result<std::filesystem::path> project_path(std::string_view folder);

} // namespace quv::find_skill
