#pragma once

// The official pages' calls that name a community: the deletion of the
// signed-in user's own chat message.

#include "site/client/site_client.h"

#include <cstdint>
#include <string_view>

namespace quv::site::official {

// The session first, then the community, then the message (at least 1,
// "gecersiz" on field "id"). Whether the message may be deleted is the
// site's to say.
client::SiteResult<void> community_chat_delete(
    client::SiteClient& client, std::string_view community, std::int64_t message);

} // namespace quv::site::official
