#pragma once

// The site's discussion topics and votes, read strictly by JSON type (from
// an object or an array of the members in order) and written to the window
// with exactly their own members.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::models {

struct Author {
    std::optional<std::string> id;
    std::string name;

    static const util::json::Table<Author> json_table;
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

    static const util::json::Table<Topic> json_table;
};

// One page of the site's topic list.
struct TopicPage {
    std::vector<Topic> items;
    bool more = false;

    static const util::json::Table<TopicPage> json_table;
};

// The state of a vote after the call: the site toggles it.
struct VoteResult {
    bool voted = false;
    std::int64_t votes = 0;

    util::json::Ordered to_value() const;

    static const util::json::Table<VoteResult> json_table;
};

} // namespace quv::site::models
