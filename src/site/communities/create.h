#pragma once

// A new community: every field is checked in a fixed order before anything
// is sent; the site may still refuse a taken slug or a reserved name.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <optional>
#include <string>

namespace quv::site::communities {

using client::SiteClient;
using client::SiteResult;

// The argument `community` of `site_community_create`.
struct NewCommunity {
    std::string name;
    std::string slug;
    std::optional<std::string> about;
    std::optional<std::string> category;
    // "acik", "onayli" or "gizli".
    std::string visibility;

    static const util::json::Table<NewCommunity> json_table;
};

// The site's answer: the new community's id and slug.
struct CreatedCommunity {
    std::string id;
    std::string slug;

    static const util::json::Table<CreatedCommunity> json_table;
};

// Name (white space collapsed, 3-60 UTF-16 units), slug (lower-cased, 3-32
// bytes of a-z and 0-9 groups joined by single "-"), about (at most 500
// units), visibility (exact), category; then the POST.
SiteResult<CreatedCommunity> community_create(SiteClient& client, const NewCommunity& community);

} // namespace quv::site::communities
