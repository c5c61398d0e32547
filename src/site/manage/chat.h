#pragma once

// The deletion of one message of a community's chat, the one request behind
// a moderator's deletion and the deletion of one's own message. Each command
// runs its own checks first; this only sends.

#include "site/client/site_client.h"

#include <cstdint>
#include <string_view>

namespace quv::site::manage {

// POST {"action":"sil","id":message} to api/communities/{key}/chat. `key` is
// a checked community key. Any 2xx answer is success: the site applied the
// deletion, so its body is not read.
client::SiteResult<void> delete_chat_message(client::SiteClient& client, std::string_view key, std::int64_t message);

} // namespace quv::site::manage
