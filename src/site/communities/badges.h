#pragma once

// A community's badges: those it earned, the progress towards the others,
// and the members who are its chat stars.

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

namespace quv::site::communities {

using client::SiteClient;
using client::SiteResult;

// One badge; also the signed-in user's own badges elsewhere.
struct Badge {
    std::string key;
    // Milliseconds since 1970.
    std::optional<std::int64_t> at;
    std::optional<std::int64_t> years;

    bool operator==(const Badge&) const = default;

    static const util::json::Table<Badge> json_table;
};

// Towards a badge not yet earned: exactly two JSON integers [current, goal].
struct BadgeProgress {
    std::int64_t current = 0;
    std::int64_t goal = 0;
};

struct CommunityBadges {
    std::vector<Badge> community;
    // By badge key, written in byte order of the keys.
    std::map<std::string, BadgeProgress> progress;
    // User ids.
    std::vector<std::string> stars;

    static const util::json::Table<CommunityBadges> json_table;
};

Status read_value(util::json::Value& value, BadgeProgress& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const BadgeProgress& in);

SiteResult<CommunityBadges> community_badges(SiteClient& client, std::string_view id);

} // namespace quv::site::communities
