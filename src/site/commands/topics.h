#pragma once

// The signed-in user's part in the site's discussion topics: the own topics
// listed, topics opened, solved or deleted, and votes on topics and
// comments. Only the listing needs a session here; the others send without
// one and report the site's refusal.

#include "site/client/site_client.h"
#include "site/models/created.h"
#include "site/models/topic.h"
#include "util/json/read.h"
#include "util/json/record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

// The argument `topic` of `site_topic_create`.
struct NewTopic {
    std::string channel;
    std::string title;
    std::string body;
    std::optional<std::string> skill;

    static const util::json::Table<NewTopic> json_table;
};

// The argument `action` of `site_topic_update`.
struct TopicAction {
    enum class Kind { solve, remove };
    Kind kind = Kind::remove;
    // The note of a solve, sent as typed.
    std::optional<std::string> comment;
};

enum class VoteKind { topic, comment };

Status read_value(util::json::Value& value, TopicAction& out, util::json::Cursor& cursor);

// "topic" or "comment", exactly; none for any other word.
std::optional<VoteKind> vote_kind(std::string_view word);

// The own topics, newest first, page after page until the site has no more
// or 20 pages were read; the first failing page fails the whole listing.
SiteResult<std::vector<models::Topic>> my_topics(SiteClient& client);

SiteResult<models::Created> create_topic(SiteClient& client, const NewTopic& topic);

// The site applied the change once it answered 2xx; its body is not read.
SiteResult<void> update_topic(SiteClient& client, std::string_view id, const TopicAction& action);

// A toggle kept by the site: the answer is the state after the call.
SiteResult<models::VoteResult> vote(SiteClient& client, VoteKind kind, std::string_view id);

} // namespace quv::site::commands
