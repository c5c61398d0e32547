#pragma once

// The community directory (browsed and searched by anyone) and the viewer's
// own lists (joined, invited, asked to join), one page at a time. `next` of
// a page is the `before` of the following request; null means the last
// page.

#include "site/client/site_client.h"
#include "site/communities/records.h"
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

struct CommunityCard {
    std::string id;
    std::string slug;
    std::string name;
    // Kept as sent, an empty text too.
    std::optional<std::string> about;
    std::optional<std::string> avatar;
    std::optional<std::string> cover;
    std::int64_t members = 0;
    std::string visibility;
    std::optional<std::string> category;
    std::optional<std::string> mark;
    std::optional<Membership> me;
    bool unread = false;

    static const util::json::Table<CommunityCard> json_table;
};

struct CommunityList {
    std::vector<CommunityCard> items;
    // A non-empty text, a number as its digits, or none.
    std::optional<std::string> next;

    static const util::json::Table<CommunityList> json_table;
};

// The directory: `q` trimmed and cut to 60 characters, `category` checked,
// "sira=yeni" for the newest first, `before` a path-safe cursor that may not
// be blank. Works signed out.
SiteResult<CommunityList> communities(SiteClient& client, const std::optional<std::string>& q,
    const std::optional<std::string>& category, bool newest, const std::optional<std::string>& before);

// The viewer's list "uye", "davet" or "istek" (exactly; else "gecersiz" on
// field "state"), after a numeric `before`. Needs a session, tested first.
SiteResult<CommunityList> communities_mine(
    SiteClient& client, std::string_view list, const std::optional<std::string>& before);

} // namespace quv::site::communities
