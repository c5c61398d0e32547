/*
 * Reads the JSON arguments of the topic commands and turns them into requests to the site. A new
 * topic is read through a plain record, an action through a tagged table whose "action" word
 * selects the reader. Texts, ids and skill references are checked before a request goes out.
 * Creating, solving, deleting and voting on a topic all post to one path, where the body tells
 * them apart; a vote on a comment has a path of its own.
 */
#include "site/commands/topics.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/commands/applied.h"
#include "util/json/record.h"
#include "util/json/variant.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::commands {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;
using transport::Method;
using util::json::field;
using util::json::Members;
using util::json::Presence;
using util::json::Record;

constexpr Record<NewTopic, 4> new_topic_record { "struct NewTopic",
    {
        field<&NewTopic::channel>("channel"),
        field<&NewTopic::title>("title"),
        field<&NewTopic::body>("body"),
        field<&NewTopic::skill>("skill", Presence::defaulted),
    } };

constexpr Record<TopicAction, 1> solve_record { "struct variant TopicAction::Solve",
    { field<&TopicAction::comment>("comment", Presence::defaulted) } };

// The tag has already selected this reader, so the kind is set here and the record covers only the
// optional comment.
Status read_solve(Members& members, TopicAction& out, util::json::Cursor& cursor)
{
    out.kind = TopicAction::Kind::solve;
    return util::json::read_members(members, out, cursor, solve_record);
}

// Leaves the comment untouched; update_topic does not send one for a removal.
Status read_delete(Members& members, TopicAction& out, util::json::Cursor& cursor)
{
    out.kind = TopicAction::Kind::remove;
    return util::json::read_no_members(members, cursor);
}

// {"action":"solve","comment":"ok"} goes to read_solve and yields kind solve with the comment
// "ok"; "delete" goes to read_delete.
constexpr util::json::Tagged<TopicAction, 2> topic_action_tagged { "internally tagged enum TopicAction",
    "action", { { { "solve", read_solve }, { "delete", read_delete } } } };

constexpr std::array<std::string_view, 6> channels
    = { "genel", "yardim", "vitrin", "benchmark", "fikir", "duyuru" };
constexpr std::array<CodeField, 2> topic_create_table = { { { "icerik", "body" }, { "skill", "skill" } } };

constexpr std::string_view topics_path = "api/konular";
constexpr std::string_view product_prefix = "urun:";
// Limits the part after the product prefix, so a prefixed value may reach 5 + 121 = 126 bytes.
constexpr std::size_t max_reference = 121;
constexpr int max_pages = 20;

bool is_reference_char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
}

// The skill reference as sent: trimmed and lower-cased, none when nothing
// is left.
SiteResult<std::optional<std::string>> skill_reference(std::string_view skill)
{
    // Normalising comes before the prefix test, so " URUN:Abc-1 " becomes "urun:abc-1" and its
    // prefix is recognised.
    auto normalised = util::text::to_lower(util::text::trim(skill));
    if (normalised.empty())
        return std::optional<std::string>();
    // A view into `normalised`, used for checking only; the string must stay in place until the
    // checks are done.
    std::string_view reference = normalised;
    if (reference.starts_with(product_prefix))
        reference.remove_prefix(product_prefix.size());
    // The prefix alone leaves an empty reference and is refused, whereas a blank argument was
    // already accepted as none. A leading hyphen is refused, a trailing one is not.
    if (reference.empty() || reference.size() > max_reference || reference.front() == '-'
        || !std::all_of(reference.begin(), reference.end(), is_reference_char))
        return fail(SiteError::invalid("gecersiz", "skill"));
    // Returns the text with its prefix still on: "urun:abc-1" was checked as "abc-1" but is sent
    // whole.
    return std::optional<std::string>(std::move(normalised));
}

// A missing value becomes JSON null, so the key stays in the body.
nlohmann::json optional_text(const std::optional<std::string>& value)
{
    return value ? nlohmann::json(*value) : nlohmann::json();
}

} // namespace

const util::json::Table<NewTopic> NewTopic::json_table = new_topic_record;

Status read_value(util::json::Value& value, TopicAction& out, util::json::Cursor& cursor)
{
    return util::json::read_tagged(value, out, cursor, topic_action_tagged);
}

std::optional<VoteKind> vote_kind(std::string_view word)
{
    if (word == "topic")
        return VoteKind::topic;
    if (word == "comment")
        return VoteKind::comment;
    return std::nullopt;
}

SiteResult<std::vector<models::Topic>> my_topics(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    std::vector<models::Topic> topics;
    // Pages count from 1. Reading stops after the first page whose `more` is false, so a user with
    // a single page costs one request.
    for (int page = 1; page <= max_pages; ++page) {
        auto number = std::to_string(page);
        auto path = std::string(topics_path)
            + client::query({ { "sira", "yeni" }, { "sahip", "ben" }, { "sayfa", number } });
        auto read = QUV_TRY(client.get_json<models::TopicPage>(path));
        // The page is a local of this round, so its topics can be moved out instead of copied.
        std::move(read.items.begin(), read.items.end(), std::back_inserter(topics));
        if (!read.more)
            break;
    }
    return topics;
}

SiteResult<models::Created> create_topic(SiteClient& client, const NewTopic& topic)
{
    // Compared exactly, without trimming or lower-casing: "genel" passes and "Genel" is refused.
    // This check comes first, so a wrong channel is reported ahead of a bad title or body.
    if (std::find(channels.begin(), channels.end(), topic.channel) == channels.end())
        return fail(SiteError::invalid("gecersiz", "channel"));
    auto title = QUV_TRY(client::text(topic.title, 6, 120, "title"));
    auto body = QUV_TRY(client::text(topic.body, 10, 4000, "body"));
    std::optional<std::string> skill;
    // An absent skill and a blank one both end as none and are sent as null.
    if (topic.skill)
        skill = QUV_TRY(skill_reference(*topic.skill));
    nlohmann::json request = { { "body", body }, { "channel", topic.channel },
        { "skill", optional_text(skill) }, { "title", title } };
    return client.post_json<models::Created>(topics_path, request, topic_create_table);
}

SiteResult<void> update_topic(SiteClient& client, std::string_view id, const TopicAction& action)
{
    auto checked = QUV_TRY(client::path_id(id, "id"));
    // The words sent differ from those read: remove becomes "sil" and carries no comment, solve
    // becomes "cozuldu" with the comment or null.
    nlohmann::json body = action.kind == TopicAction::Kind::remove
        ? nlohmann::json { { "action", "sil" }, { "id", checked } }
        : nlohmann::json { { "action", "cozuldu" }, { "comment", optional_text(action.comment) },
              { "id", checked } };
    return send_applied(client, Method::Post, topics_path, body);
}

SiteResult<models::VoteResult> vote(SiteClient& client, VoteKind kind, std::string_view id)
{
    // The id is checked before the branch because it goes into the body for a topic but becomes
    // part of the path for a comment.
    auto checked = QUV_TRY(client::path_id(id, "id"));
    if (kind == VoteKind::topic)
        return client.post_json<models::VoteResult>(topics_path, { { "action", "oy" }, { "id", checked } });
    // A comment vote has no body, so it goes through the plain request and its response is decoded
    // separately.
    auto response = QUV_TRY(client.request(
        Method::Post, "api/comments/" + checked + "/vote", std::nullopt, client::default_body_cap));
    return client::decode<models::VoteResult>(response);
}

} // namespace quv::site::commands
