#pragma once

// The replies of a community topic: the site's comments whose target is
// "konu:" and the topic's id, all at once and in the site's order.

#include "site/client/site_client.h"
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

struct TopicReply {
    std::string id;
    std::optional<std::string> parent;
    std::string kind;
    std::string text;
    // As the site writes it.
    std::string at;
    std::optional<std::string> name;
    std::int64_t votes = 0;
    bool voted = false;
    bool staff = false;

    static const util::json::Table<TopicReply> json_table;
};

// The site's answer; only its list is answered.
struct ReplyList {
    std::vector<TopicReply> comments;

    static const util::json::Table<ReplyList> json_table;
};

// `topic` is checked as a path segment on field "topic".
SiteResult<std::vector<TopicReply>> community_replies(SiteClient& client, std::string_view topic);

} // namespace quv::site::communities
