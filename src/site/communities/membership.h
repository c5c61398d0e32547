#pragma once

// The viewer's own membership of a community (join, ask to join, withdraw
// the request, leave, mute) and the community's member list, page by page.
// Accepting an invitation is a join, declining it a leave.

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

// The argument `action` of `site_community_membership`, tagged by "action":
// "join", "request", "cancelRequest", "leave", or "mute" with "on".
struct MembershipAction {
    enum class Kind { join, request, cancel_request, leave, mute };
    Kind kind = Kind::join;
    // Mute only: true mutes, false unmutes.
    bool on = false;
};

// One member as the front end receives it; not the management's record of
// that name.
struct Member {
    std::string id;
    std::string name;
    // Kept as sent, an empty text too.
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    std::optional<std::string> avatar;
    std::optional<std::string> role;
    std::optional<std::string> state;
    // Milliseconds since 1970; written as "joinedAt".
    std::optional<std::int64_t> joined_at;
    bool staff = false;
    // Badge keys.
    std::vector<std::string> badges;

    static const util::json::Table<Member> json_table;
};

// One member as the site sends it: the same fields, the joining time under
// "joined_at".
struct RawMember {
    Member fields;
};

struct RawMemberPage {
    std::vector<RawMember> items;
    std::optional<std::string> next;

    static const util::json::Table<RawMemberPage> json_table;
};

struct MemberPage {
    std::vector<Member> items;
    // The `before` of the following page; none on the last.
    std::optional<std::string> next;
};

Status read_value(util::json::Value& value, MembershipAction& out, util::json::Cursor& cursor);
Status read_value(util::json::Value& value, RawMember& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const MemberPage& in);

// Sent signed out too: the site's refusal decides. The answer is the
// membership as the site now records it, a missing state kept as none.
SiteResult<Membership> community_membership(
    SiteClient& client, std::string_view id, const MembershipAction& action);

// Needs a session, tested before the id; `before` is a numeric cursor.
SiteResult<MemberPage> community_members(
    SiteClient& client, std::string_view id, const std::optional<std::string>& before);

} // namespace quv::site::communities
