#pragma once

// A report of a community topic, a reply, a chat message or a whole
// community to the site's team.

#include "site/client/site_client.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::communities {

using client::SiteClient;
using client::SiteResult;

// `kind` is "konu", "yorum", "sohbet" or "topluluk" exactly; `id` is
// trimmed, 1-64 bytes of anything. The site's acknowledgement is not read.
SiteResult<void> community_report(SiteClient& client, std::string_view kind, std::string_view id,
    std::string_view reason, const std::optional<std::string>& note);

} // namespace quv::site::communities
