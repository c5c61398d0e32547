/*
 * Changes the viewer's membership with one POST and reads the member list page by page. An action
 * arrives tagged by "action", is read into a kind and a flag, and leaves as the site's own word
 * for that kind. Members are read through one key table and written through another, because the
 * site and the front end name the joining time differently; the wrapper type RawMember selects the
 * table for reading.
 */
#include "site/communities/membership.h"

#include "site/client/query.h"
#include "site/communities/key.h"
#include "site/manage/numeric_cursor.h"
#include "site/models/lenient.h"
#include "util/json/record.h"
#include "util/json/variant.h"

namespace quv::site::communities {

namespace {

using error::SiteError;
using models::lenient_field;
using util::json::Cursor;
using util::json::field;
using util::json::Members;
using util::json::Record;

using util::json::Presence::defaulted;

// Mute is the one action with a field of its own; "on" has no default here, unlike the members'
// fields below.
constexpr Record<MembershipAction, 1> mute_record { "struct variant MembershipAction::Mute",
    { field<&MembershipAction::on>("on") } };

// The kind is a template argument so that each plain action gets its own function, which the table
// below can hold as a pointer. Such an action carries no further members.
template<MembershipAction::Kind K> Status read_plain(Members& members, MembershipAction& out, Cursor& cursor)
{
    out.kind = K;
    return util::json::read_no_members(members, cursor);
}

Status read_mute(Members& members, MembershipAction& out, Cursor& cursor)
{
    out.kind = MembershipAction::Kind::mute;
    return util::json::read_members(members, out, cursor, mute_record);
}

// A new action needs an entry here, a new count in the type, an enumerator and a case in
// wire_word.
constexpr util::json::Tagged<MembershipAction, 5> membership_action_tagged {
    "internally tagged enum MembershipAction", "action",
    { {
        { "join", read_plain<MembershipAction::Kind::join> },
        { "request", read_plain<MembershipAction::Kind::request> },
        { "cancelRequest", read_plain<MembershipAction::Kind::cancel_request> },
        { "leave", read_plain<MembershipAction::Kind::leave> },
        { "mute", read_mute },
    } }
};

// One table for both sides but for the key of the joining time.
constexpr Record<Member, 10> member_record(std::string_view name, std::string_view joined_key)
{
    // Both tables come from this one list, so a field added here is read and written alike.
    return { name,
        {
            field<&Member::id>("id", defaulted),
            field<&Member::name>("name", defaulted),
            field<&Member::handle>("handle", defaulted),
            field<&Member::mate>("mate", defaulted),
            field<&Member::avatar>("avatar", defaulted),
            field<&Member::role>("role", defaulted),
            field<&Member::state>("state", defaulted),
            lenient_field<&Member::joined_at, models::lenient_opt_int>(joined_key),
            lenient_field<&Member::staff, models::lenient_bool>("staff"),
            lenient_field<&Member::badges, models::lenient_list>("badges"),
        } };
}

// The raw table reads "joined_at" from the site; the other writes the same member as "joinedAt".
constexpr auto raw_member_record = member_record("struct RawMember", "joined_at");
constexpr auto written_member_record = member_record("struct Member", "joinedAt");

} // namespace

// The page record's table needs a writer for its items too; a raw member is
// written as read.
void write_value(util::json::Ordered& out, const RawMember& in)
{
    util::json::write_record(out, in.fields, raw_member_record);
}

namespace {

constexpr Record<RawMemberPage, 2> raw_page_record { "struct RawMemberPage",
    {
        field<&RawMemberPage::items>("items", defaulted),
        lenient_field<&RawMemberPage::next, models::lenient_text>("next"),
    } };

std::string_view wire_word(MembershipAction::Kind kind)
{
    switch (kind) {
    case MembershipAction::Kind::join:
        return "katil";
    case MembershipAction::Kind::request:
        return "istek";
    case MembershipAction::Kind::cancel_request:
        return "istek-iptal";
    case MembershipAction::Kind::leave:
        return "ayril";
    case MembershipAction::Kind::mute:
        return "sessiz";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn of a forgotten kind.
    return "";
}

std::string members_path(const std::string& key)
{
    return "api/communities/" + key + "/members";
}

} // namespace

Status read_value(util::json::Value& value, MembershipAction& out, Cursor& cursor)
{
    return util::json::read_tagged(value, out, cursor, membership_action_tagged);
}
Status read_value(util::json::Value& value, RawMember& out, Cursor& cursor)
{
    return util::json::read_record(value, out.fields, cursor, raw_member_record);
}
const util::json::Table<Member> Member::json_table = written_member_record;

const util::json::Table<RawMemberPage> RawMemberPage::json_table = raw_page_record;

// Written by hand since MemberPage has no table; its items are plain Members and so take the
// "joinedAt" key.
void write_value(util::json::Ordered& out, const MemberPage& in)
{
    out = util::json::Ordered::object();
    util::json::write_value(out["items"], in.items);
    util::json::write_value(out["next"], in.next);
}

SiteResult<Membership> community_membership(
    SiteClient& client, std::string_view id, const MembershipAction& action)
{
    auto key = QUV_TRY(community_key(id));
    nlohmann::json body = { { "action", wire_word(action.kind) } };
    // "on" is sent for mute alone: unmuting posts "sessiz" with false, while leaving posts just
    // "ayril".
    if (action.kind == MembershipAction::Kind::mute)
        body["on"] = action.on;
    return client.post_json<Membership>(members_path(key), body);
}

SiteResult<MemberPage> community_members(
    SiteClient& client, std::string_view id, const std::optional<std::string>& before)
{
    // The session comes before the id and the cursor, so a signed-out caller learns of that first,
    // even with a bad id.
    if (!client.token())
        return fail(SiteError::of(error::Kind::Unauthenticated));
    auto key = QUV_TRY(community_key(id));
    auto cursor = QUV_TRY(manage::numeric_cursor(before));
    // The state "uye" is fixed, so this asks for members and not for the invited or those who
    // asked to join.
    auto raw = QUV_TRY(client.get_json<RawMemberPage>(
        members_path(key) + client::query({ { "state", "uye" }, { "before", cursor } })));
    MemberPage page { {}, std::move(raw.next) };
    page.items.reserve(raw.items.size());
    // Unwraps the raw members by moving them, in the order the site sent; `raw` must not be read
    // after this.
    for (auto& member : raw.items)
        page.items.push_back(std::move(member.fields));
    return page;
}

} // namespace quv::site::communities
