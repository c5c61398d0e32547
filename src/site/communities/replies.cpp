/*
 * Fetches the replies of one topic with a single request and hands back the bare list. The topic
 * id is checked first, then prefixed and sent as the `skill` parameter, and the answer is read
 * through the two records below. The count given to each Record matches its number of field
 * entries, so a new member needs both an entry and a higher count.
 */
#include "site/communities/replies.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/models/lenient.h"
#include "util/json/record.h"

namespace quv::site::communities {

namespace {

using models::lenient_bool;
using models::lenient_field;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

constexpr Record<TopicReply, 9> reply_record { "struct TopicReply",
    {
        field<&TopicReply::id>("id", defaulted),
        field<&TopicReply::parent>("parent", defaulted),
        field<&TopicReply::kind>("kind", defaulted),
        field<&TopicReply::text>("text", defaulted),
        field<&TopicReply::at>("at", defaulted),
        field<&TopicReply::name>("name", defaulted),
        lenient_field<&TopicReply::votes, models::lenient_int>("votes"),
        lenient_field<&TopicReply::voted, lenient_bool>("voted"),
        lenient_field<&TopicReply::staff, lenient_bool>("staff"),
    } };

constexpr Record<ReplyList, 1> reply_list_record { "struct ReplyList",
    { field<&ReplyList::comments>("comments", defaulted) } };

} // namespace

const util::json::Table<TopicReply> TopicReply::json_table = reply_record;

const util::json::Table<ReplyList> ReplyList::json_table = reply_list_record;

SiteResult<std::vector<TopicReply>> community_replies(SiteClient& client, std::string_view topic)
{
    auto id = QUV_TRY(client::path_id(topic, "topic"));
    auto target = "konu:" + id;
    auto list = QUV_TRY(client.get_json<ReplyList>("api/comments" + client::query({ { "skill", target } })));
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // vector would be copied.
    return std::move(list.comments);
}

} // namespace quv::site::communities
