#pragma once

// Comments on a skill, a topic or a product: the signed-in user's own
// comments listed, and new comments and replies posted.

#include "site/client/site_client.h"
#include "site/models/comment.h"
#include "site/models/created.h"
#include "util/json/read.h"
#include "util/json/record.h"

#include <optional>
#include <string>
#include <vector>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

// The argument `comment` of `site_comment_create`.
struct NewComment {
    std::string target;
    std::string text;
    // "Yorum", "Soru" or "Paylaşım" for a comment that answers none; none
    // means "Yorum". A reply's kind is sent as given.
    std::optional<std::string> kind;
    std::optional<std::string> parent;

    static const util::json::Table<NewComment> json_table;
};

// Needs a session; the rows in the site's order.
SiteResult<std::vector<models::Comment>> my_comments(SiteClient& client);

SiteResult<models::Created> create_comment(SiteClient& client, const NewComment& comment);

} // namespace quv::site::commands
