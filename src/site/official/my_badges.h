#pragma once

// The signed-in user's badges in one community and their progress towards
// the others.

#include "site/client/site_client.h"
#include "site/communities/badges.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::official {

struct RawMyBadges {
    std::vector<communities::Badge> mine;
    // By badge key; of a key given twice the last counts.
    std::map<std::string, nlohmann::json> progress;

    static const util::json::Table<RawMyBadges> json_table;
};

struct MyBadges {
    std::vector<communities::Badge> mine;
    // By badge key: [current, goal].
    std::map<std::string, std::vector<std::int64_t>> progress;

    util::json::Ordered to_value() const;
};

// Badges without a key are left out; a progress entry stays when its first
// two elements read as numbers (rounded, halves away from zero).
MyBadges my_badges_of(RawMyBadges raw);

// The session first, then the community.
client::SiteResult<MyBadges> community_my_badges(client::SiteClient& client, std::string_view community);

} // namespace quv::site::official
