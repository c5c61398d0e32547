#pragma once

// The official module's records: the publisher directory, follow states and
// results, and the site team's picks. The answers are read straight from
// the site's text (a repeated key makes them unreadable); a publisher and a
// pick are read from a value such an answer holds, where the last of a
// repeated key counts.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::official {

struct Publisher {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    std::optional<std::string> avatar;
    std::int64_t tier = 0;
    bool partner = false;
    std::int64_t followers = 0;
    std::int64_t products = 0;
    std::int64_t repos = 0;
    std::optional<std::string> url;
    std::optional<std::int64_t> since;
    std::optional<std::string> community;
    bool staff = false;

    static const util::json::Table<Publisher> json_table;
};

struct PublisherCounts {
    std::int64_t all = 0;
    std::int64_t partner = 0;
    std::int64_t approved = 0;

    static const util::json::Table<PublisherCounts> json_table;
};

struct RawPublishers {
    std::vector<nlohmann::json> items;
    std::optional<std::uint32_t> next;
    std::optional<PublisherCounts> counts;

    static const util::json::Table<RawPublishers> json_table;
};

struct PublisherPage {
    std::vector<Publisher> items;
    std::optional<std::uint32_t> next;
    std::optional<PublisherCounts> counts;

    util::json::Ordered to_value() const;

    static const util::json::Table<PublisherPage> json_table;
};

struct FollowResult {
    bool following = false;
    std::int64_t followers = 0;

    util::json::Ordered to_value() const;

    static const util::json::Table<FollowResult> json_table;
};

struct FollowState {
    std::vector<std::string> following;
    std::optional<std::string> me;

    util::json::Ordered to_value() const;

    static const util::json::Table<FollowState> json_table;
};

// What a pick shows of the picked thing. Its `type` is read from "type" and
// written as "recordType".
struct PickCard {
    std::optional<std::string> id;
    std::optional<std::string> slug;
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> summary;
    std::optional<std::string> category;
    std::optional<std::string> repo;
    std::optional<std::int64_t> stars;
    std::optional<std::int64_t> price;
    std::optional<std::string> kind;
    std::optional<std::string> owner;
    std::vector<std::string> agents;
    std::optional<std::int64_t> power;
};

struct Pick {
    std::string skill;
    std::string kind;
    std::optional<std::string> note;
    // Also read from "note_en"; both keys together make the pick unreadable.
    std::optional<std::string> note_en;
    std::optional<std::string> by;
    PickCard card;

    static const util::json::Table<Pick> json_table;
};

struct RawPicks {
    std::vector<nlohmann::json> items;

    static const util::json::Table<RawPicks> json_table;
};

struct PickList {
    std::vector<Pick> picks;

    // An array of the picks, in the site's order.
    util::json::Ordered to_value() const;
};

Status read_value(util::json::Value& value, PickCard& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const PickCard& in);

// Reads a record from a value an answer holds, through its text, so that it
// keeps the rules of a record read from the answer itself; only the last of
// a repeated key is left by then.
template<typename T> Result<T> from_held(const nlohmann::json& value)
{
    return util::json::read_text<T>(value.dump(), util::json::Positions::hidden);
}

} // namespace quv::site::official
