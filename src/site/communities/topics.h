#pragma once

// A community's discussion board: its topics page by page, one topic, and
// a new topic. The records pass through as the site sends them; these are
// not the live catalog's topic records.

#include "site/client/site_client.h"
#include "site/models/created.h"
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

struct TopicAuthor {
    std::optional<std::string> id;
    std::string name;
    bool staff = false;

    static const util::json::Table<TopicAuthor> json_table;
};

struct CommunityTopic {
    std::string id;
    std::string channel;
    std::string title;
    std::string body;
    std::optional<std::string> skill;
    std::int64_t replies = 0;
    std::int64_t votes = 0;
    bool voted = false;
    std::optional<std::string> solved;
    bool locked = false;
    bool pinned = false;
    std::optional<std::string> community;
    TopicAuthor author;
    bool mine = false;
    std::string at;
    std::string last;

    static const util::json::Table<CommunityTopic> json_table;
};

struct CommunityTopicPage {
    std::vector<CommunityTopic> items;
    bool more = false;

    static const util::json::Table<CommunityTopicPage> json_table;
};

// The answer of the one-topic request; never written.
struct OneTopic {
    std::optional<CommunityTopic> topic;

    static const util::json::Table<OneTopic> json_table;
};

// The page 0 is 1 and pages above 20 are 20.
inline constexpr std::uint32_t first_topic_page = 1;

// `q` trimmed and cut to 60 characters; `sort` kept only when it is "yeni",
// "hafta", "gundem" or "cevapsiz" exactly, else dropped without an error.
SiteResult<CommunityTopicPage> community_topics(SiteClient& client, std::string_view id,
    const std::optional<std::string>& q, const std::optional<std::string>& sort, std::uint32_t page);

// `id` is the topic's, its case kept. An answer without a topic is server
// 200 "bad-response", whatever the status.
SiteResult<CommunityTopic> community_topic(SiteClient& client, std::string_view id);

// Always in the channel "genel": title 6-120 and body 10-4000 UTF-16 units.
SiteResult<models::Created> community_topic_create(
    SiteClient& client, std::string_view id, std::string_view title, std::string_view body);

} // namespace quv::site::communities
