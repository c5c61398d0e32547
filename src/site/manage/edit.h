#pragma once

// A community's details as its owner or an editing moderator changes them,
// and the owner's deletion of the community. Only the fields given are
// sent; each is checked first, so a refused value leaves the community as
// it was. Any 2xx answer is success: the site applied the change, so its
// body is not read (a user told a change failed would make it again).

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::manage {

// A field that is left alone, cleared (null) or set.
struct CategoryChange {
    enum class State { absent, cleared, set };
    State state = State::absent;
    std::string text;
};

// The `edit` argument: every field optional; null leaves a field alone,
// except the category, which it clears.
struct CommunityEdit {
    std::optional<std::string> name;
    std::optional<std::string> about;
    std::optional<std::string> rules;
    CategoryChange category;
    std::optional<std::vector<std::string>> agents;
    // "acik", "onayli" or "gizli".
    std::optional<std::string> visibility;
    // Seconds between two chat messages of a member; 0 is off.
    std::optional<std::int64_t> slow;

    static const util::json::Table<CommunityEdit> json_table;
};

Status read_value(util::json::Value& value, CategoryChange& out, util::json::Cursor& cursor);
// The text when set, null otherwise.
void write_value(util::json::Ordered& out, const CategoryChange& in);

// The body of the given fields, checked in order: name (white space runs
// joined, 3 to 60 UTF-16 units), about (up to 500), rules (up to 2,000),
// category (up to 24 bytes of a-z; blank clears), agents (each 1 to 40
// bytes of 0-9, a-z and "-", unique; at most 6), visibility, slow (0, 10,
// 30, 60 or 300).
client::SiteResult<nlohmann::json> edit_body(const CommunityEdit& edit);

// An edit with no field sends nothing. The site's "ayrilmis" names "name".
client::SiteResult<void> manage_edit(client::SiteClient& client, std::string_view community, const CommunityEdit& edit);
client::SiteResult<void> manage_delete(client::SiteClient& client, std::string_view community);

} // namespace quv::site::manage
