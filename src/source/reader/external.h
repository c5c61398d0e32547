#pragma once

// Items listed in the public skills registry or the MCP server registry: the
// address of their registry entry, and the entry reduced to one record shape.

#include <string_view>

#include "core/catalog/item.h"
#include "util/http/endpoints.h"
#include "util/json/write.h"
#include "util/result/result.h"
#include "util/url/url.h"

namespace quv::source {

// 1 to 100 bytes of ASCII letters, digits, ".", "_" and "-", neither "." nor
// "..": an owner or slug of the skills registry.
[[nodiscard]] bool registry_segment(std::string_view text);

// A skills registry page `<owner>/skills/<slug>` gives its `api/v1/skills`
// entry; an MCP registry entry under "/v0.1/servers/" is its own address.
// Hosts are compared with the endpoints' origins, so any other port is
// another host. Anything else: "Bu kaynak uygulama içinde gösterilemiyor.".
[[nodiscard]] Result<util::url::Url> external_url(
    const core::Item& item, const util::http::Endpoints& endpoints);

// The record {kind, title, summary, readme, version, changelog, license,
// stats, owner, updatedAt, remotes, packages, repository, website, status} of
// a registry answer; `kind` is "clawhub" or "registry".
[[nodiscard]] util::json::Ordered normalize_external(std::string_view kind, const util::json::Ordered& value);

// A remote kept only when its url is https: {type, url}, else none.
[[nodiscard]] std::optional<util::json::Ordered> remote_entry(const util::json::Ordered& remote);
// {registryType, identifier, version}.
[[nodiscard]] util::json::Ordered package_entry(const util::json::Ordered& package);

} // namespace quv::source
