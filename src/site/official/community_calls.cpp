/*
 * Checks a chat deletion before handing it to the chat management code; a missing session is
 * reported ahead of any bad argument.
 */
#include "site/official/community_calls.h"

#include "site/communities/key.h"
#include "site/manage/chat.h"

namespace quv::site::official {

client::SiteResult<void> community_chat_delete(
    client::SiteClient& client, std::string_view community, std::int64_t message)
{
    if (!client.token())
        return fail(error::SiteError::of(error::Kind::Unauthenticated));
    auto key = QUV_TRY(communities::community_key(community));
    // The key is already settled here, so a bad community wins over a bad message number.
    if (message < 1)
        return fail(error::SiteError::invalid("gecersiz", "id"));
    return manage::delete_chat_message(client, key, message);
}

} // namespace quv::site::official
