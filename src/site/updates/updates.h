#pragma once

// The update post lists (the signed-in author's own, with their review
// status; a skill's; a community's) and the announcement of a new version.
// The lists need no session except the author's own; an element that does
// not read is left out and never fails the call.

#include "site/client/site_client.h"
#include "site/updates/posts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::updates {

using client::SiteClient;
using client::SiteResult;

struct PostList {
    std::vector<UpdatePost> posts;

    // An array of the posts, in the site's order.
    util::json::Ordered to_value() const;
};

// The answer to an announcement.
struct Announced {
    std::string status;
    // As the site recorded it, else as sent; possibly empty.
    std::string version;
    bool verified = false;

    util::json::Ordered to_value() const;
};

SiteResult<PostList> my_updates(SiteClient& client);
SiteResult<PostList> skill_updates(SiteClient& client, std::string_view skill);
SiteResult<PostList> community_updates(SiteClient& client, std::string_view community);

// Checks the skill (a "k:" id), the version (a blank one counts as none) and
// the note, in that order, then the session.
SiteResult<Announced> announce_update(SiteClient& client, std::string_view skill,
    const std::optional<std::string>& version, std::string_view note);

} // namespace quv::site::updates
