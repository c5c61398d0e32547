/*
 * Lists a community's people and sends actions on one of them. A list call checks the session, the
 * community, the list name and the cursor before it builds the path and fetches a page. An action
 * is read from tagged JSON, where the tag picks the reader and with it the fields; `action_body`
 * then checks those fields and puts them in the site's words, and `manage_member` posts the
 * result. A person is read through one table and written through another, because some keys differ
 * between the two sides.
 */
#include "site/manage/members.h"

#include "site/communities/key.h"
#include "site/manage/numbers.h"
#include "site/manage/numeric_cursor.h"
#include "site/manage/path.h"
#include "util/json/record.h"
#include "util/json/variant.h"
#include "util/text/unicode.h"

#include <array>

namespace quv::site::manage {

namespace {

using error::Kind;
using error::SiteError;
using util::json::Cursor;
using util::json::field;
using util::json::Members;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::size_t longest_user = 64;
// The seven lowest bits together, 1 + 2 + 4 + 8 + 16 + 32 + 64, so a plain range check is enough
// to keep out any higher bit.
constexpr std::int64_t all_perms = 127;
constexpr std::array<std::string_view, 4> lists { "uye", "istek", "davet", "yasakli" };

constexpr Record<Member, 10> raw_member_record { "struct RawMember",
    {
        field<&Member::id>("id", defaulted),
        field<&Member::name>("name", defaulted),
        field<&Member::handle>("handle", defaulted),
        field<&Member::mate>("mate", defaulted),
        field<&Member::avatar>("avatar", defaulted),
        field<&Member::role>("role", defaulted),
        field<&Member::state>("state", defaulted),
        models::lenient_field<&Member::joined_at, lenient_opt_i64>("joined_at"),
        models::lenient_field<&Member::perms, lenient_opt_i64>("perms"),
        models::lenient_field<&Member::staff, models::lenient_bool>("staff"),
    } };

// Only `write_value` uses this table, so its fields need neither defaults nor lenient readers. A
// member added to the struct has to be entered here and in the table above, or it is read and then
// missing from the answer.
constexpr Record<Member, 10> member_answer { "struct Member",
    {
        field<&Member::id>("id"),
        field<&Member::name>("name"),
        field<&Member::handle>("handle"),
        field<&Member::mate>("mate"),
        field<&Member::avatar>("avatar"),
        field<&Member::role>("role"),
        field<&Member::state>("state"),
        field<&Member::joined_at>("joinedAt"),
        field<&Member::perms>("perms"),
        field<&Member::staff>("staff"),
    } };

// One table serves both directions here; the change of keys happens inside `items`, where each
// person goes through the `Member` functions.
constexpr Record<MemberPage, 2> member_page_record { "struct RawMemberPage",
    {
        field<&MemberPage::items>("items", defaulted),
        models::lenient_field<&MemberPage::next, models::lenient_text>("next"),
    } };

constexpr Record<MemberResult, 4> result_record { "struct MemberResult",
    {
        field<&MemberResult::state>("state", defaulted),
        field<&MemberResult::role>("role", defaulted),
        models::lenient_field<&MemberResult::perms, lenient_opt_i64>("perms"),
        field<&MemberResult::transfer>("transfer", defaulted),
    } };

constexpr Record<MemberAction, 1> user_record { "struct variant MemberAction::User",
    { field<&MemberAction::user>("user") } };
constexpr Record<MemberAction, 3> role_record { "struct variant MemberAction::Role",
    {
        field<&MemberAction::user>("user"),
        field<&MemberAction::role>("role"),
        field<&MemberAction::perms>("perms", defaulted),
    } };
// `perms` is not defaulted as it is for a role change; an action that reaches `action_body`
// without a value is refused there.
constexpr Record<MemberAction, 2> perms_record { "struct variant MemberAction::Perms",
    {
        field<&MemberAction::user>("user"),
        field<&MemberAction::perms>("perms"),
    } };

// With the kind as a template argument each instance is a plain function that the tag table can
// hold. The seven actions that name just a person share it.
template<MemberAction::Kind K> Status read_user(Members& members, MemberAction& out, Cursor& cursor)
{
    out.kind = K;
    return util::json::read_members(members, out, cursor, user_record);
}

// Leaves `user` empty, which is fine because `action_body` does not look at it for these kinds.
template<MemberAction::Kind K> Status read_bare(Members& members, MemberAction& out, Cursor& cursor)
{
    out.kind = K;
    return util::json::read_no_members(members, cursor);
}

Status read_role(Members& members, MemberAction& out, Cursor& cursor)
{
    out.kind = MemberAction::Kind::role;
    return util::json::read_members(members, out, cursor, role_record);
}

Status read_perms(Members& members, MemberAction& out, Cursor& cursor)
{
    out.kind = MemberAction::Kind::perms;
    return util::json::read_members(members, out, cursor, perms_record);
}

using K = MemberAction::Kind;

// Each tag settles the kind and the fields that are read. A new action needs a row here with the
// size raised, a word in `site_word` and, if it carries more or less than a user, its own case in
// `action_body`.
constexpr util::json::Tagged<MemberAction, 11> action_tagged { "internally tagged enum MemberAction", "action",
    { {
        { "accept", read_user<K::accept> },
        { "decline", read_user<K::decline> },
        { "invite", read_user<K::invite> },
        { "remove", read_user<K::remove> },
        { "ban", read_user<K::ban> },
        { "unban", read_user<K::unban> },
        { "role", read_role },
        { "perms", read_perms },
        { "transfer", read_user<K::transfer> },
        { "transferCancel", read_bare<K::transfer_cancel> },
        { "transferAccept", read_bare<K::transfer_accept> },
    } } };

std::string_view site_word(K kind)
{
    switch (kind) {
    case K::accept:
        return "kabul";
    case K::decline:
        return "reddet";
    case K::invite:
        return "davet";
    case K::remove:
        return "at";
    case K::ban:
        return "yasakla";
    case K::unban:
        return "yasak-kaldir";
    case K::role:
        return "rol";
    case K::perms:
        return "izin";
    case K::transfer:
        return "devir";
    case K::transfer_cancel:
        return "devir-iptal";
    case K::transfer_accept:
        return "devir-kabul";
    }
    // Every enumerator returns above, so only a value outside the enum gets here. Without a
    // default label a compiler can point out a kind that has no word.
    return {};
}

// Plain ASCII ranges, independent of the locale: the bytes of a letter such as "ş" in UTF-8 all
// fall outside them.
bool is_user_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A user id or handle: trimmed, leading at signs removed.
client::SiteResult<std::string> checked_user(std::string_view user)
{
    // Spaces go before the at signs, so " @@ali " becomes "ali". The text is not trimmed again: "@
    // ali" keeps its inner space and fails the byte check.
    auto kept = util::text::trim(user);
    while (kept.starts_with('@'))
        kept.remove_prefix(1);
    // Measured after the cuts, so at signs do not count toward the 64 bytes and a lone "@" is
    // refused as empty.
    if (kept.empty() || kept.size() > longest_user)
        return fail(SiteError::invalid("gecersiz", "user"));
    for (char c : kept)
        if (!is_user_byte(c))
            return fail(SiteError::invalid("gecersiz", "user"));
    // `kept` is only a view; the copy lets the result outlive the caller's text.
    return std::string(kept);
}

// Takes the optional itself so that a missing value gets the same error as one out of range: 0 and
// 127 pass, -1 and 128 do not.
client::SiteResult<std::int64_t> checked_perms(std::optional<std::int64_t> perms)
{
    if (!perms || *perms < 0 || *perms > all_perms)
        return fail(SiteError::invalid("gecersiz", "perms"));
    return *perms;
}

// Takes the English or the site's word, in exactly this spelling. Anything else gives none,
// "sahip" included, so a role change cannot name an owner.
std::optional<std::string_view> site_role(std::string_view role)
{
    if (role == "member" || role == "uye")
        return "uye";
    if (role == "moderator" || role == "yonetici")
        return "yonetici";
    return std::nullopt;
}

bool is_list(std::string_view list)
{
    for (auto known : lists)
        if (list == known)
            return true;
    return false;
}

} // namespace

// `Member` has this pair of functions in place of a `json_table`, since one table could not hold
// both sets of keys.
Status read_value(util::json::Value& value, Member& out, Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, raw_member_record);
}
void write_value(util::json::Ordered& out, const Member& in)
{
    util::json::write_record(out, in, member_answer);
}
const util::json::Table<MemberPage> MemberPage::json_table = member_page_record;

Status read_value(util::json::Value& value, MemberAction& out, Cursor& cursor)
{
    return util::json::read_tagged(value, out, cursor, action_tagged);
}
const util::json::Table<MemberResult> MemberResult::json_table = result_record;

util::json::Ordered MemberPage::to_value() const
{
    return util::json::to_json(*this);
}

util::json::Ordered MemberResult::to_value() const
{
    return util::json::to_json(*this);
}

client::SiteResult<nlohmann::json> action_body(const MemberAction& action)
{
    nlohmann::json body { { "action", site_word(action.kind) } };
    switch (action.kind) {
    // The action word is the whole body; a `user` set in the struct is not sent.
    case K::transfer_cancel:
    case K::transfer_accept:
        return body;
    case K::role: {
        auto role = site_role(action.role);
        if (!role)
            return fail(SiteError::invalid("gecersiz", "role"));
        body["user"] = QUV_TRY(checked_user(action.user));
        body["role"] = *role;
        // For a member the perms are not even checked: "uye" with 500 passes and sends none, while
        // "yonetici" with 500 fails.
        if (*role == "yonetici" && action.perms)
            body["perms"] = QUV_TRY(checked_perms(action.perms));
        return body;
    }
    case K::perms:
        body["user"] = QUV_TRY(checked_user(action.user));
        body["perms"] = QUV_TRY(checked_perms(action.perms));
        return body;
    default:
        body["user"] = QUV_TRY(checked_user(action.user));
        return body;
    }
}

client::SiteResult<MemberPage> manage_members(client::SiteClient& client, std::string_view community,
    std::string_view list, bool team, std::optional<std::string_view> before)
{
    // Tested before the arguments, so without a token the answer is `Unauthenticated` even when
    // the community or list is wrong too.
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    auto key = QUV_TRY(communities::community_key(community));
    if (!is_list(list))
        return fail(SiteError::invalid("gecersiz", "list"));
    auto cursor = QUV_TRY(numeric_cursor(before));
    // `list` can go in as given because it equals one of the four known words. No team filter and
    // no cursor are both handed over as empty text.
    auto path = community_path(key, "/members")
        + query({ { "state", list }, { "rol", team ? "ekip" : "" }, { "before", cursor } });
    return client.get_json<MemberPage>(path);
}

client::SiteResult<MemberResult> manage_member(
    client::SiteClient& client, std::string_view community, const MemberAction& action)
{
    auto key = QUV_TRY(communities::community_key(community));
    // Nothing is posted until both the community and the action have passed their checks.
    auto body = QUV_TRY(action_body(action));
    return client.post_json<MemberResult>(community_path(key, "/members"), body);
}

} // namespace quv::site::manage
