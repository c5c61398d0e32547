#pragma once

// A community's chat for the signed-in user: a page of messages (the
// newest, those after a message, or the page before one), a new message,
// the read mark and a report of one message.

#include "site/client/site_client.h"
#include "site/communities/records.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::communities {

using client::SiteClient;
using client::SiteResult;

struct ChatMessage {
    std::int64_t id = 0;
    std::string text;
    // As the site writes it.
    std::string at;
    bool mine = false;
    std::optional<Person> sender;

    static const util::json::Table<ChatMessage> json_table;
};

// Read under the site's keys "last_read" and "mod", written as "lastRead"
// and "moderator".
struct RawChatPage {
    std::vector<ChatMessage> items;
    // Older messages exist beyond this page.
    bool more = false;
    std::optional<std::int64_t> last_read;
    // Seconds between two messages of one member.
    std::optional<std::int64_t> slow;
    bool moderator = false;
};

// The answer to a new message; only the message is answered.
struct Sent {
    std::optional<ChatMessage> message;

    static const util::json::Table<Sent> json_table;
};

Status read_value(util::json::Value& value, RawChatPage& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawChatPage& in);

// Needs a session, tested before the id. `after` wins over `before`;
// negative ids are sent as 0.
SiteResult<RawChatPage> community_chat(SiteClient& client, std::string_view id,
    std::optional<std::int64_t> after, std::optional<std::int64_t> before);

// 1-1000 UTF-16 units after trimming. An answer without a message is server
// 201 "bad-response", whatever the status.
SiteResult<ChatMessage> community_chat_send(SiteClient& client, std::string_view id, std::string_view text);

// Marks the chat read up to `last` (a negative one as 0).
SiteResult<void> community_chat_read(SiteClient& client, std::string_view id, std::int64_t last);

// Reports one message, its id sent unchanged.
SiteResult<void> community_chat_report(SiteClient& client, std::string_view id, std::int64_t message,
    std::string_view reason, const std::optional<std::string>& note);

} // namespace quv::site::communities
