/*
 * Reads, sends, marks and reports chat messages, with all four operations building their URL
 * through chat_path. Reading is a GET with an optional bound; the other three post to that same
 * path and differ by the "action" word in the body. A page is read under one set of keys and
 * written under another, so it has two records made by one function.
 */
#include "site/communities/chat.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/commands/applied.h"
#include "site/communities/key.h"
#include "site/models/lenient.h"
#include "util/json/record.h"

#include <algorithm>
#include <array>

namespace quv::site::communities {

namespace {

using error::CodeField;
using error::SiteError;
using models::lenient_bool;
using models::lenient_field;
using models::lenient_opt_int;
using transport::Method;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::size_t max_message_units = 1000;
constexpr std::uint16_t created_status = 201;
constexpr std::array<CodeField, 1> send_table = { { { "icerik", "text" } } };

constexpr Record<ChatMessage, 5> message_record { "struct ChatMessage",
    {
        lenient_field<&ChatMessage::id, models::lenient_int>("id"),
        field<&ChatMessage::text>("text", defaulted),
        field<&ChatMessage::at>("at", defaulted),
        lenient_field<&ChatMessage::mine, lenient_bool>("mine"),
        field<&ChatMessage::sender>("sender", defaulted),
    } };

// One table for both sides but for the keys of the read mark and the
// moderator flag.
constexpr Record<RawChatPage, 5> page_record(std::string_view last_read_key, std::string_view moderator_key)
{
    return { "struct RawChatPage",
        {
            field<&RawChatPage::items>("items", defaulted),
            lenient_field<&RawChatPage::more, lenient_bool>("more"),
            lenient_field<&RawChatPage::last_read, lenient_opt_int>(last_read_key),
            lenient_field<&RawChatPage::slow, lenient_opt_int>("slow"),
            lenient_field<&RawChatPage::moderator, lenient_bool>(moderator_key),
        } };
}

// A page read with "last_read": 7 and "mod": true is written with "lastRead": 7 and "moderator":
// true. Swapping the two records would miss those keys on reading.
constexpr auto read_page_record = page_record("last_read", "mod");
constexpr auto written_page_record = page_record("lastRead", "moderator");

constexpr Record<Sent, 1> sent_record { "struct Sent", { field<&Sent::message>("message", defaulted) } };

// Validates the id before it becomes part of a path, so callers stop here on a bad one. A key of
// "abc" would give "api/communities/abc/chat".
SiteResult<std::string> chat_path(std::string_view id)
{
    auto key = QUV_TRY(community_key(id));
    return "api/communities/" + key + "/chat";
}

} // namespace

const util::json::Table<ChatMessage> ChatMessage::json_table = message_record;

// Reader and writer are separate functions because a single json_table could not hold two sets of
// keys.
Status read_value(util::json::Value& value, RawChatPage& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, read_page_record);
}
void write_value(util::json::Ordered& out, const RawChatPage& in)
{
    util::json::write_record(out, in, written_page_record);
}
const util::json::Table<Sent> Sent::json_table = sent_record;

SiteResult<RawChatPage> community_chat(SiteClient& client, std::string_view id,
    std::optional<std::int64_t> after, std::optional<std::int64_t> before)
{
    if (!client.token())
        return fail(SiteError::of(error::Kind::Unauthenticated));
    auto path = QUV_TRY(chat_path(id));
    // With `after` 12 and `before` 40 only after=12 is sent; with neither, the path has no query.
    // The template argument of std::max is spelled out because the literal 0 is an int and
    // deduction would fail against int64_t.
    if (after)
        path += client::query({ { "after", std::to_string(std::max<std::int64_t>(*after, 0)) } });
    else if (before)
        path += client::query({ { "before", std::to_string(std::max<std::int64_t>(*before, 0)) } });
    return client.get_json<RawChatPage>(path);
}

SiteResult<ChatMessage> community_chat_send(SiteClient& client, std::string_view id, std::string_view text)
{
    auto path = QUV_TRY(chat_path(id));
    // The checked text is what gets posted, not the argument. A bad id has already returned by
    // now, so it is reported ahead of a bad text.
    auto checked = QUV_TRY(client::text(text, 1, max_message_units, "text"));
    auto sent
        = QUV_TRY(client.post_json<Sent>(path, { { "action", "gonder" }, { "text", checked } }, send_table));
    // The member is optional, so a decoded answer can still lack the message; this test must
    // precede the dereference below.
    if (!sent.message)
        return fail(SiteError::bad_response(created_status));
    return std::move(*sent.message);
}

SiteResult<void> community_chat_read(SiteClient& client, std::string_view id, std::int64_t last)
{
    auto path = QUV_TRY(chat_path(id));
    // A `last` of -5 is sent as 0, while 42 goes out as 42.
    nlohmann::json body = { { "action", "okundu" }, { "id", std::max<std::int64_t>(last, 0) } };
    return commands::send_applied(client, Method::Post, path, body);
}

SiteResult<void> community_chat_report(SiteClient& client, std::string_view id, std::int64_t message,
    std::string_view reason, const std::optional<std::string>& note)
{
    auto path = QUV_TRY(chat_path(id));
    // Reason and note are checked together, and the note that comes back is the one sent; the
    // reason goes into the body as given.
    auto checked_note = QUV_TRY(client::reason_note(reason, note));
    nlohmann::json body
        = { { "action", "sikayet" }, { "id", message }, { "note", checked_note }, { "reason", reason } };
    return commands::send_applied(client, Method::Post, path, body);
}

} // namespace quv::site::communities
