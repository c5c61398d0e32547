#pragma once

// The badges a user holds across the site's communities: another user's by
// their key, or, with none given, the signed-in user's own.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::support {

struct RawCommunity {
    std::string slug;
    std::string name;

    static const util::json::Table<RawCommunity> json_table;
};

// One badge, read strictly by type and answered as read.
struct RawBadge {
    std::string key;
    // Unix milliseconds.
    std::optional<std::int64_t> at;
    RawCommunity community;

    static const util::json::Table<RawBadge> json_table;
};

struct RawBadges {
    std::vector<RawBadge> items;

    static const util::json::Table<RawBadges> json_table;
};

// The trimmed text when it is 3 to 64 bytes of ASCII letters, digits, "-"
// and "_" (its case kept).
std::optional<std::string> user_key(std::string_view text);

// With a user: their badges, no session needed. Without: the session's own,
// by the stored user's id, else by the id the profile answers.
client::SiteResult<std::vector<RawBadge>> badges(client::SiteClient& client, const std::optional<std::string>& user);

} // namespace quv::site::support
