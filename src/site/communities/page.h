#pragma once

// One community's page (its settings, founder, the viewer's membership and
// permissions) and the card of the site's official community.

#include "site/client/site_client.h"
#include "site/communities/records.h"
#include "site/models/official_community.h"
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

// The page as the front end receives it.
struct Community {
    std::string id;
    std::string slug;
    std::string name;
    std::optional<std::string> about;
    std::optional<std::string> rules;
    std::optional<std::string> avatar;
    std::optional<std::string> cover;
    std::string visibility;
    std::optional<std::string> category;
    std::vector<std::string> agents;
    std::int64_t members = 0;
    // Milliseconds since 1970; written as "createdAt".
    std::optional<std::int64_t> created_at;
    std::optional<std::string> mark;
    // Seconds between two chat messages of one member; none or 0 for none.
    std::optional<std::int64_t> slow;
    bool publisher = false;
    std::vector<std::string> tabs;
    std::optional<Person> owner;
    // None unless the viewer has a membership state.
    std::optional<Membership> me;
    CommunityCan can;

    static const util::json::Table<Community> json_table;
};

// The site's answer as read: the same fields, the founding time under
// "created_at" and `me` as sent.
struct RawCommunity {
    Community fields;
};

Status read_value(util::json::Value& value, RawCommunity& out, util::json::Cursor& cursor);

// A membership without a state is no membership.
Community to_community(RawCommunity raw);

SiteResult<Community> community(SiteClient& client, std::string_view id);

// The card of the account snapshot, signed in or not; none when the site
// sends no readable card. `me` may end or change the session.
SiteResult<std::optional<models::OfficialCommunity>> official_community(SiteClient& client);

} // namespace quv::site::communities
