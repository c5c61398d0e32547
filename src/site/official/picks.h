#pragma once

// The site team's picks: skills, MCP servers, bundles and paid products with
// a note on why, read without a session.

#include "site/client/site_client.h"
#include "site/official/records.h"

#include <optional>

#include <nlohmann/json.hpp>

namespace quv::site::official {

// Every pick the site lists that reads and whose key names a catalog item
// ("p:"), a site skill ("k:"), a paid product ("u:") or a bundle ("b:").
client::SiteResult<PickList> official_picks(client::SiteClient& client);

// One listed pick, or none when it does not read or its key has no known
// prefix. Blank notes become none; others stay as sent.
std::optional<Pick> pick_of(const nlohmann::json& item);

} // namespace quv::site::official
