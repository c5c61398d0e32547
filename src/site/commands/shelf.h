#pragma once

// The skills the signed-in user keeps on the site account. Reading the
// shelf needs a session; adding and removing send without one and report
// the site's refusal.

#include "site/client/site_client.h"
#include "site/models/shelf.h"

#include <string>
#include <string_view>
#include <vector>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

// The slug sent for a `skill` argument: trimmed, one exact leading
// "quv-live:" removed (the live catalog's id), then 1 to 120 bytes left
// as typed: "gecersiz" on field "skill".
SiteResult<std::string> shelf_slug(std::string_view skill);

SiteResult<std::vector<models::ShelfItem>> shelf(SiteClient& client);

// The site applied the change once it answered 2xx; its body is not read.
SiteResult<void> shelf_add(SiteClient& client, std::string_view skill);
SiteResult<void> shelf_remove(SiteClient& client, std::string_view skill);

} // namespace quv::site::commands
