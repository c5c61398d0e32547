/*
 * Checks a moderator's action and passes it on: a topic action is posted with the site's word and
 * the topic id, a chat deletion goes through `delete_chat_message`.
 */
#include "site/manage/moderation.h"

#include "site/client/checks.h"
#include "site/commands/applied.h"
#include "site/communities/key.h"
#include "site/manage/chat.h"

#include <optional>

namespace quv::site::manage {

namespace {

// The match is exact, so "Delete" gives none and the caller refuses it.
std::optional<std::string_view> topic_word(std::string_view action)
{
    if (action == "delete")
        return "sil";
    if (action == "lock")
        return "kilit";
    if (action == "pin")
        return "sabitle";
    return std::nullopt;
}

} // namespace

client::SiteResult<void> manage_topic(client::SiteClient& client, std::string_view topic, std::string_view action)
{
    auto id = QUV_TRY(client::path_id(topic, "topic"));
    auto word = topic_word(action);
    if (!word)
        return fail(error::SiteError::invalid("gecersiz", "action"));
    // All three actions share this path and differ by the word alone; "lock" sends "kilit" with
    // the id.
    return commands::send_applied(
        client, transport::Method::Post, "api/konular", nlohmann::json { { "action", *word }, { "id", id } });
}

client::SiteResult<void> manage_chat_delete(
    client::SiteClient& client, std::string_view community, std::int64_t message)
{
    auto key = QUV_TRY(communities::community_key(community));
    // Zero and negative ids stop here, before any request.
    if (message < 1)
        return fail(error::SiteError::invalid("gecersiz", "message"));
    return delete_chat_message(client, key, message);
}

} // namespace quv::site::manage
