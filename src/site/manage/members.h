#pragma once

// A community's people as its owner and moderators manage them: the member
// lists (members, join requests, invitations, bans; optionally only the
// team) and the actions on one person. The application's English action
// words become the site's words here; who may do what is the site's to say.

#include "site/client/site_client.h"
#include "site/manage/page.h"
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

// One person of a member list; read under the site's keys ("joined_at"),
// written under the window's ("joinedAt").
struct Member {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    std::optional<std::string> avatar;
    // "sahip", "yonetici" or "uye".
    std::optional<std::string> role;
    // "uye", "istek", "davet" or "yasakli".
    std::optional<std::string> state;
    std::optional<std::int64_t> joined_at;
    // A moderator's permission bits (0 to 127).
    std::optional<std::int64_t> perms;
    bool staff = false;
};

struct MemberPage {
    std::vector<Member> items;
    // Given as `before`, fetches the next page.
    std::optional<std::string> next;

    util::json::Ordered to_value() const;

    static const util::json::Table<MemberPage> json_table;
};

// The `action` argument of `site_manage_member`, tagged by "action".
struct MemberAction {
    enum class Kind {
        accept,
        decline,
        invite,
        remove,
        ban,
        unban,
        role,
        perms,
        transfer,
        transfer_cancel,
        transfer_accept,
    };
    Kind kind = Kind::accept;
    std::string user;
    std::string role;
    std::optional<std::int64_t> perms;
};

// The person's state after an action, as the site records it.
struct MemberResult {
    std::optional<std::string> state;
    std::optional<std::string> role;
    std::optional<std::int64_t> perms;
    std::optional<Transfer> transfer;

    util::json::Ordered to_value() const;

    static const util::json::Table<MemberResult> json_table;
};

Status read_value(util::json::Value& value, Member& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Member& in);
Status read_value(util::json::Value& value, MemberAction& out, util::json::Cursor& cursor);

// The request body of an action, checked in order: for a role change the
// role before the user; a user trimmed, its leading at signs removed, 1 to
// 64 bytes of letters, digits, "-" and "_"; perms 0 to 127 (not sent for the
// member role, left to the site when a moderator comes without them).
client::SiteResult<nlohmann::json> action_body(const MemberAction& action);

// Needs a session. `list` is exactly "uye", "istek", "davet" or "yasakli";
// `team` keeps the owner and moderators only.
client::SiteResult<MemberPage> manage_members(client::SiteClient& client, std::string_view community,
    std::string_view list, bool team, std::optional<std::string_view> before);
client::SiteResult<MemberResult> manage_member(
    client::SiteClient& client, std::string_view community, const MemberAction& action);

} // namespace quv::site::manage
