/*
 * Builds the direct-message requests and holds the tables their JSON answers are read with. A
 * first message goes to the base path with its recipient, while everything about an existing
 * conversation goes to that conversation's path, where the body's `action` tells the posts apart.
 * Local checks run before the request they guard, and QUV_TRY returns the first failure. Calls
 * with an answer to read decode it into one of the types here; the rest go through
 * commands::send_applied and give back just success or an error.
 */
#include "site/people/messages.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/commands/applied.h"
#include "site/manage/numeric_cursor.h"
#include "site/people/readers.h"
#include "site/people/relations.h"
#include "site/people/text_links.h"
#include "util/json/record.h"

#include <algorithm>
#include <array>

namespace quv::site::people {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;
using transport::Method;
using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::string_view messages_path = "api/messages";
// Upper bound given to client::text, with a lower bound of 1, for first messages and replies
// alike.
constexpr std::size_t max_text = 2000;
// The words messages_act lets through. "gonder", "geri" and "sikayet" travel as `action` too, but
// their bodies carry more fields, so messages_reply, messages_undo and messages_report send them.
constexpr std::array<std::string_view, 4> actions = { "sil", "kabul", "okundu", "engelle" };
// Ties the code "icerik" to the field "text", the same field name the local text check is given.
// Both calls that post a text pass this table.
constexpr std::array<CodeField, 1> text_table = { { { "icerik", "text" } } };

// A row pairs a member with its JSON key and, in people_field, with the reader for the member's
// type: people::lenient_text for a plain string, models::lenient_text for an optional one. The
// number in the record's type counts the rows and has to change with them.
constexpr Record<Person, 5> person_record { "struct Person",
    {
        people_field<&Person::id, people::lenient_text>("id"),
        people_field<&Person::name, people::lenient_text>("name"),
        people_field<&Person::handle, models::lenient_text>("handle"),
        people_field<&Person::mate, models::lenient_text>("mate"),
        people_field<&Person::staff, models::lenient_bool>("staff"),
    } };

constexpr Record<LastMessage, 3> last_record { "struct LastMessage",
    {
        people_field<&LastMessage::text, people::lenient_text>("text"),
        people_field<&LastMessage::at, people::lenient_text>("at"),
        people_field<&LastMessage::mine, models::lenient_bool>("mine"),
    } };

// `with` and `last` are objects with a json_table of their own, so they name no reader here, only
// that they are defaulted.
constexpr Record<Conversation, 4> conversation_record { "struct Conversation",
    {
        people_field<&Conversation::id, models::lenient_int>("id"),
        field<&Conversation::with>("with", defaulted),
        people_field<&Conversation::unread, models::lenient_int>("unread"),
        field<&Conversation::last>("last", defaulted),
    } };

constexpr Record<Inbox, 4> inbox_record { "struct Inbox",
    {
        field<&Inbox::items>("items", defaulted),
        people_field<&Inbox::next, models::lenient_text>("next"),
        people_field<&Inbox::unread, models::lenient_int>("unread"),
        people_field<&Inbox::requests, models::lenient_int>("requests"),
    } };

constexpr Record<DirectMessage, 4> message_record { "struct DirectMessage",
    {
        people_field<&DirectMessage::id, models::lenient_int>("id"),
        people_field<&DirectMessage::mine, models::lenient_bool>("mine"),
        people_field<&DirectMessage::text, people::lenient_text>("text"),
        people_field<&DirectMessage::at, people::lenient_text>("at"),
    } };

constexpr Record<Thread, 4> thread_record { "struct Thread",
    {
        field<&Thread::with>("with", defaulted),
        people_field<&Thread::state, people::lenient_text>("state"),
        field<&Thread::items>("items", defaulted),
        people_field<&Thread::more, models::lenient_bool>("more"),
    } };

constexpr Record<SentMessage, 2> sent_record { "struct SentMessage",
    {
        people_field<&SentMessage::conversation, models::lenient_int>("conversation"),
        field<&SentMessage::message>("message", defaulted),
    } };

// The conversation's path; an id below 1 names conversation 0.
std::string conversation_path(std::int64_t id)
{
    // The clamp keeps a minus sign out of the path: 12 gives "api/messages/12" and -7 gives
    // "api/messages/0". The type is spelled out for std::max because the literal 0 is an int and
    // both arguments must have one type.
    return std::string(messages_path) + "/" + std::to_string(std::max<std::int64_t>(id, 0));
}

} // namespace

SiteResult<Inbox> messages_inbox(SiteClient& client, bool requests, const std::optional<std::string>& before)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    // A cursor that numeric_cursor refuses ends the call here, before any request.
    auto cursor = QUV_TRY(manage::numeric_cursor(before));
    return client.get_json<Inbox>(
        std::string(messages_path) + client::query({ { "box", requests ? "istek" : "" }, { "before", cursor } }));
}

SiteResult<Thread> messages_thread(
    SiteClient& client, std::int64_t id, std::optional<std::int64_t> after, std::optional<std::int64_t> before)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    // Fails without a request, so the clamp in conversation_path never turns a thread read into
    // one of conversation 0. It comes after the session check: without a token the same id gives
    // unauthenticated.
    if (id < 1)
        return fail(SiteError::not_found("yok"));
    auto path = conversation_path(id);
    if (after || before) {
        // At most one bound is sent. With `after` -5 and `before` 90 the query holds `after` as 0,
        // and 90 is ignored.
        auto value = std::to_string(std::max<std::int64_t>(after ? *after : *before, 0));
        path += client::query({ { after ? "after" : "before", value } });
    }
    return client.get_json<Thread>(path);
}

namespace {

// A first message to someone the user is not connected with lands in their
// message requests, which take no links. The site's own word on the
// connection decides, so no caller can skip the rule.
SiteResult<void> links_allowed(SiteClient& client, const std::string& to)
{
    // If this lookup itself fails, its error is returned and the message is not sent.
    auto connection = QUV_TRY(people_connection_states(client, { to }));
    auto state = connection.states.find(to);
    // An id missing from the answer counts as not connected, just like a state other than "on".
    if (state == connection.states.end() || state->second != "on")
        return fail(SiteError::invalid("link", "text"));
    return {};
}

} // namespace

// The recipient is checked first, then the text. The connection lookup is a request of its own, so
// it is made only once both have passed and the text holds a link.
SiteResult<SentMessage> messages_send(SiteClient& client, std::string_view to, std::string_view text)
{
    auto id = QUV_TRY(client::user_id(to));
    auto checked = QUV_TRY(client::text(text, 1, max_text, "text"));
    // Looks at the checked text, the same string that is posted, and looks up the checked id.
    if (holds_link(checked))
        QUV_TRY(links_allowed(client, id));
    return client.post_json<SentMessage>(messages_path, { { "text", checked }, { "to", id } }, text_table);
}

// Needs no recipient, as the path names the conversation, and makes no connection lookup for
// links: that rule covers first messages only.
SiteResult<SentMessage> messages_reply(SiteClient& client, std::int64_t id, std::string_view text)
{
    auto checked = QUV_TRY(client::text(text, 1, max_text, "text"));
    return client.post_json<SentMessage>(
        conversation_path(id), { { "action", "gonder" }, { "text", checked } }, text_table);
}

SiteResult<void> messages_act(SiteClient& client, std::int64_t id, std::string_view action)
{
    // Compared as a whole word, so an action belonging to another function, such as "geri", is
    // refused here without a request.
    if (std::find(actions.begin(), actions.end(), action) == actions.end())
        return fail(SiteError::invalid("gecersiz", "action"));
    return commands::send_applied(client, Method::Post, conversation_path(id), nlohmann::json { { "action", action } });
}

// Only the conversation's id is clamped; the message's id goes into the body as given.
SiteResult<void> messages_undo(SiteClient& client, std::int64_t id, std::int64_t message)
{
    return commands::send_applied(
        client, Method::Post, conversation_path(id), nlohmann::json { { "action", "geri" }, { "message", message } });
}

SiteResult<void> messages_report(SiteClient& client, std::int64_t id, std::optional<std::int64_t> message,
    std::string_view reason, const std::optional<std::string>& note)
{
    // Reason and note are checked in one call. Its result is what goes out as `note`, while
    // `reason` is sent as the caller gave it.
    auto checked = QUV_TRY(client::reason_note(reason, note));
    nlohmann::json body = { { "action", "sikayet" }, { "note", checked }, { "reason", reason } };
    // With no message, or with 0, the body keeps its three keys and has no `message` at all.
    if (message && *message > 0)
        body["message"] = *message;
    return commands::send_applied(client, Method::Post, conversation_path(id), body);
}

// Ties the class's static member to its record. A type added to this file needs both a record
// above and such a definition.
const util::json::Table<Person> Person::json_table = person_record;

const util::json::Table<LastMessage> LastMessage::json_table = last_record;

const util::json::Table<Conversation> Conversation::json_table = conversation_record;

const util::json::Table<Inbox> Inbox::json_table = inbox_record;

const util::json::Table<DirectMessage> DirectMessage::json_table = message_record;

const util::json::Table<Thread> Thread::json_table = thread_record;

const util::json::Table<SentMessage> SentMessage::json_table = sent_record;

} // namespace quv::site::people
