/*
 * Sends the deletion as a POST whose body carries the action and message number, since the path
 * names only the community's chat.
 */
#include "site/manage/chat.h"

#include "site/commands/applied.h"
#include "site/manage/path.h"

namespace quv::site::manage {

client::SiteResult<void> delete_chat_message(client::SiteClient& client, std::string_view key, std::int64_t message)
{
    return commands::send_applied(client, transport::Method::Post, community_path(key, "/chat"),
        nlohmann::json { { "action", "sil" }, { "id", message } });
}

} // namespace quv::site::manage
