#pragma once

// A moderator's actions on a community's discussion: delete, lock or pin a
// topic (lock and pin switch the state the site keeps), and delete a chat
// message. The site decides whether the user may and logs the action. Any
// 2xx answer is success: the site applied the action, so its body is not
// read (a false failure would invite a retry that switches a toggle back).

#include "site/client/site_client.h"

#include <cstdint>
#include <string_view>

namespace quv::site::manage {

// The topic id first ("gecersiz" on "topic"), then the action: exactly
// "delete", "lock" or "pin" ("gecersiz" on "action").
client::SiteResult<void> manage_topic(client::SiteClient& client, std::string_view topic, std::string_view action);

// The community first, then the message (at least 1, "gecersiz" on
// "message").
client::SiteResult<void> manage_chat_delete(
    client::SiteClient& client, std::string_view community, std::int64_t message);

} // namespace quv::site::manage
