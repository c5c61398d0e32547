#pragma once

// The site's discussion topics and votes, read strictly by JSON type (from
// an object or an array of the members in order) and written to the window
// with exactly their own members.

#include "util/json/read.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::models {

struct Author {
    std::optional<std::string> id;
    std::string name;
};

struct Topic {
    std::string id;
    std::string channel;
    std::string title;
    std::string body;
    std::optional<std::string> skill;
    std::int64_t replies = 0;
    std::int64_t votes = 0;
    bool voted = false;
    // A text of the site's once the topic is solved; passed through unread.
    std::optional<std::string> solved;
    bool locked = false;
    Author author;
    bool mine = false;
    std::string at;
    // Passed through unread.
    std::string last;
};

// One page of the site's topic list.
struct TopicPage {
    std::vector<Topic> items;
    bool more = false;
};

// The state of a vote after the call: the site toggles it.
struct VoteResult {
    bool voted = false;
    std::int64_t votes = 0;

    util::json::Ordered to_value() const;
};

Status read_value(util::json::Value& value, Author& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Author& in);
Status read_value(util::json::Value& value, Topic& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Topic& in);
Status read_value(util::json::Value& value, TopicPage& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const TopicPage& in);
Status read_value(util::json::Value& value, VoteResult& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const VoteResult& in);

} // namespace quv::site::models
