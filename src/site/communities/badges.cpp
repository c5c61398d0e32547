/*
 * Defines how badge data maps to and from JSON and fetches one community's badges. The two structs
 * use record tables; a progress entry is a bare array and so has its own reader and writer, which
 * the table for the whole answer relies on.
 */
#include "site/communities/badges.h"

#include "site/communities/key.h"
#include "site/models/lenient.h"
#include "util/json/record.h"

namespace quv::site::communities {

namespace {

using models::lenient_field;
using models::lenient_opt_int;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

constexpr Record<Badge, 3> badge_record { "struct Badge",
    {
        field<&Badge::key>("key", defaulted),
        lenient_field<&Badge::at, lenient_opt_int>("at"),
        lenient_field<&Badge::years, lenient_opt_int>("years"),
    } };

constexpr Record<CommunityBadges, 3> badges_record { "struct CommunityBadges",
    {
        field<&CommunityBadges::community>("community", defaulted),
        field<&CommunityBadges::progress>("progress", defaulted),
        lenient_field<&CommunityBadges::stars, models::lenient_list>("stars"),
    } };

} // namespace

const util::json::Table<Badge> Badge::json_table = badge_record;

Status read_value(util::json::Value& value, BadgeProgress& out, util::json::Cursor& cursor)
{
    std::vector<std::int64_t> pair;
    // Reading into a vector first lets any length be parsed and then tested. [3, 10] gives current
    // 3 and goal 10; [3] fails with length 1, and `out` is left unchanged.
    QUV_TRY(util::json::read_value(value, pair, cursor));
    if (pair.size() != 2)
        return fail(cursor.invalid_length(pair.size(), "an array of two integers"));
    out = { pair[0], pair[1] };
    return {};
}
void write_value(util::json::Ordered& out, const BadgeProgress& in)
{
    // Keeps the order the reader expects, current before goal, so a written pair reads back the
    // same.
    out = util::json::Ordered::array({ in.current, in.goal });
}

const util::json::Table<CommunityBadges> CommunityBadges::json_table = badges_record;

SiteResult<CommunityBadges> community_badges(SiteClient& client, std::string_view id)
{
    // The id must pass community_key first, since the result is spliced into the request path.
    auto key = QUV_TRY(community_key(id));
    return client.get_json<CommunityBadges>("api/communities/" + key + "/rozetler");
}

} // namespace quv::site::communities
