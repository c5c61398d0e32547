/*
 * Fetches one community's page and picks the official community's card out of the account
 * snapshot. A page is read as RawCommunity, with the site's key for the founding time, then turned
 * into a Community, which is written with the front end's key. That step also drops a membership
 * that has no state, so callers can take a present `me` as a real standing.
 */
#include "site/communities/page.h"

#include "site/communities/key.h"
#include "site/models/lenient.h"
#include "util/json/record.h"

namespace quv::site::communities {

namespace {

using models::lenient_field;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

// One table for both sides but for the key of the founding time.
constexpr Record<Community, 19> community_record(std::string_view name, std::string_view created_key)
{
    // One field list serves both directions; only the record name and the founding time's key
    // vary. The lenient readers cover lists, numbers and flags, the plain ones the texts and
    // nested records.
    return { name,
        {
            field<&Community::id>("id", defaulted),
            field<&Community::slug>("slug", defaulted),
            field<&Community::name>("name", defaulted),
            field<&Community::about>("about", defaulted),
            field<&Community::rules>("rules", defaulted),
            field<&Community::avatar>("avatar", defaulted),
            field<&Community::cover>("cover", defaulted),
            field<&Community::visibility>("visibility", defaulted),
            field<&Community::category>("category", defaulted),
            lenient_field<&Community::agents, models::lenient_list>("agents"),
            lenient_field<&Community::members, models::lenient_int>("members"),
            lenient_field<&Community::created_at, models::lenient_opt_int>(created_key),
            field<&Community::mark>("mark", defaulted),
            lenient_field<&Community::slow, models::lenient_opt_int>("slow"),
            lenient_field<&Community::publisher, models::lenient_bool>("publisher"),
            lenient_field<&Community::tabs, models::lenient_list>("tabs"),
            field<&Community::owner>("owner", defaulted),
            field<&Community::me>("me", defaulted),
            field<&Community::can>("can", defaulted),
        } };
}

// Reading looks for "created_at", writing gives "createdAt"; swapping the two would lose the time
// without an error, since its reader is lenient.
constexpr auto raw_record = community_record("struct RawCommunity", "created_at");
constexpr auto written_record = community_record("struct Community", "createdAt");

} // namespace

Status read_value(util::json::Value& value, RawCommunity& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out.fields, cursor, raw_record);
}

const util::json::Table<Community> Community::json_table = written_record;

Community to_community(RawCommunity raw)
{
    auto community = std::move(raw.fields);
    // Tests whether a state is present, not what it says: a `me` with just a role becomes none,
    // while any state word is kept.
    if (community.me && !community.me->state)
        community.me.reset();
    return community;
}

SiteResult<Community> community(SiteClient& client, std::string_view id)
{
    auto key = QUV_TRY(community_key(id));
    // The key has passed the path check and is in lower case, so it can be joined to the path as
    // it is.
    auto raw = QUV_TRY(client.get_json<RawCommunity>("api/communities/" + key));
    return to_community(std::move(raw));
}

SiteResult<std::optional<models::OfficialCommunity>> official_community(SiteClient& client)
{
    // Asks for the whole account snapshot and keeps one part of it; a failure there is passed on.
    auto me = QUV_TRY(client.me());
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(me.official);
}

} // namespace quv::site::communities
