#pragma once

// A community's insights over the last 7, 30 or 90 days, as the site
// computed them: per day and in total, the same totals for the period just
// before, where visitors came from, the tabs they opened and what they
// clicked, the chat activity by weekday and hour, the most active topics and
// members, the member count and the community's age in days. Read and
// answered as one record: every count a signed 64-bit integer (a negative
// view or visitor count marks a small number the site withholds), every key
// always written, lists in the site's order.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::manage {

// The nine counts, in this order wherever they stand.
struct InsightCounts {
    std::int64_t views = 0;
    std::int64_t visitors = 0;
    std::int64_t joins = 0;
    std::int64_t leaves = 0;
    std::int64_t requests = 0;
    std::int64_t topics = 0;
    std::int64_t replies = 0;
    std::int64_t votes = 0;
    std::int64_t messages = 0;
};

// The counts of one record are read and written at the record's top level.
struct InsightDay {
    // YYYY-MM-DD as the site writes it.
    std::string day;
    InsightCounts counts;

    static const util::json::Table<InsightDay> json_table;
};

struct InsightTotals {
    InsightCounts counts;

    static const util::json::Table<InsightTotals> json_table;
};

// The period just before; read only from an object.
struct InsightPrevious {
    InsightCounts counts;
    std::vector<InsightDay> days;

    static const util::json::Table<InsightPrevious> json_table;
};

struct InsightTopic {
    std::string id;
    std::string title;
    std::int64_t replies = 0;
    std::int64_t votes = 0;
    bool solved = false;
    std::optional<std::int64_t> at;

    static const util::json::Table<InsightTopic> json_table;
};

struct InsightMember {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    std::optional<std::string> avatar;
    bool staff = false;
    std::int64_t topics = 0;
    std::int64_t replies = 0;
    std::int64_t messages = 0;

    static const util::json::Table<InsightMember> json_table;
};

struct Insights {
    std::vector<InsightDay> days;
    InsightTotals totals;
    InsightPrevious previous;
    std::map<std::string, std::int64_t> tabs;
    std::map<std::string, std::int64_t> sources;
    std::map<std::string, std::int64_t> clicks;
    // Chat messages by weekday (rows, Monday first) and hour (cells).
    std::vector<std::vector<std::int64_t>> heat;
    std::vector<InsightTopic> top_topics;
    std::vector<InsightMember> top_members;
    std::int64_t members = 0;
    // Days since the community was founded.
    std::int64_t since = 0;

    util::json::Ordered to_value() const;

    static const util::json::Table<Insights> json_table;
};

Status read_value(util::json::Value& value, InsightPrevious& out, util::json::Cursor& cursor);

// `days` is 7, 30 or 90 ("gecersiz" on "days", after the community).
client::SiteResult<Insights> manage_insights(
    client::SiteClient& client, std::string_view community, std::uint32_t days);

} // namespace quv::site::manage
