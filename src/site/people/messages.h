#pragma once

// Direct messages: the inbox and the box of message requests, one
// conversation read page by page and polled for newer messages, a first
// message, replies, the conversation actions, taking a message back and
// reporting a conversation. The inbox and threads need a session; the
// others go out without a local check, so the site decides, except that a
// first message holding a link goes out only to a connection. Times stay the
// text the site sent.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::people {

using client::SiteClient;
using client::SiteResult;
using util::json::Cursor;
using util::json::Ordered;
using util::json::Value;

struct Person {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    bool staff = false;

    static const util::json::Table<Person> json_table;
};

struct LastMessage {
    std::string text;
    std::string at;
    bool mine = false;

    static const util::json::Table<LastMessage> json_table;
};

struct Conversation {
    std::int64_t id = 0;
    Person with;
    std::int64_t unread = 0;
    std::optional<LastMessage> last;

    static const util::json::Table<Conversation> json_table;
};

struct Inbox {
    std::vector<Conversation> items;
    std::optional<std::string> next;
    std::int64_t unread = 0;
    std::int64_t requests = 0;

    static const util::json::Table<Inbox> json_table;
};

struct DirectMessage {
    std::int64_t id = 0;
    bool mine = false;
    std::string text;
    std::string at;

    static const util::json::Table<DirectMessage> json_table;
};

struct Thread {
    Person with;
    // "istek" while a request, "acik" when open, as the site sends it.
    std::string state;
    std::vector<DirectMessage> items;
    bool more = false;

    static const util::json::Table<Thread> json_table;
};

struct SentMessage {
    std::int64_t conversation = 0;
    DirectMessage message;

    static const util::json::Table<SentMessage> json_table;
};

// `requests` lists the box of message requests; `before` is a numeric cursor.
SiteResult<Inbox> messages_inbox(SiteClient& client, bool requests, const std::optional<std::string>& before);
// An id below 1 is notFound "yok"; `after` wins over `before`, and negative
// values are sent as 0.
SiteResult<Thread> messages_thread(SiteClient& client, std::int64_t id, std::optional<std::int64_t> after,
    std::optional<std::int64_t> before);
// A text holding a link (`holds_link`) is sent only when the site answers
// that the two are connected ("on"); otherwise `validation` "link" on "text".
SiteResult<SentMessage> messages_send(SiteClient& client, std::string_view to, std::string_view text);
// The conversation's id below 1 is sent as 0, here and in the calls below;
// the site refuses a conversation that does not exist.
SiteResult<SentMessage> messages_reply(SiteClient& client, std::int64_t id, std::string_view text);
// "sil", "kabul", "okundu" or "engelle", exactly.
SiteResult<void> messages_act(SiteClient& client, std::int64_t id, std::string_view action);
SiteResult<void> messages_undo(SiteClient& client, std::int64_t id, std::int64_t message);
// `message` is sent only when above 0; `note` always, "" when none.
SiteResult<void> messages_report(SiteClient& client, std::int64_t id, std::optional<std::int64_t> message,
    std::string_view reason, const std::optional<std::string>& note);

} // namespace quv::site::people
