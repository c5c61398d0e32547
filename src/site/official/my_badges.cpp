/*
 * Fetches the user's badges in one community and tidies the answer. The raw record holds progress
 * as plain JSON values, so an odd entry does not fail the whole read; my_badges_of then keeps the
 * usable ones.
 */
#include "site/official/my_badges.h"

#include "site/communities/key.h"
#include "site/official/readers.h"
#include "util/json/record.h"

namespace quv::site::official {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

constexpr Record<RawMyBadges, 2> raw_record { "struct RawMyBadges",
    {
        field<&RawMyBadges::mine>("mine", Presence::defaulted),
        field<&RawMyBadges::progress>("progress", Presence::defaulted),
    } };

} // namespace

const util::json::Table<RawMyBadges> RawMyBadges::json_table = raw_record;

util::json::Ordered MyBadges::to_value() const
{
    return { { "mine", util::json::to_json(mine) }, { "progress", util::json::to_json(progress) } };
}

MyBadges my_badges_of(RawMyBadges raw)
{
    MyBadges out;
    // The raw record was taken by value, so its badges can be moved out instead of copied.
    for (auto& badge : raw.mine)
        if (!badge.key.empty())
            out.mine.push_back(std::move(badge));
    for (const auto& [key, value] : raw.progress) {
        // The size test must come before the indexing below, as reading past the end of a constant
        // JSON array is undefined.
        if (!value.is_array() || value.size() < 2)
            continue;
        auto current = rounded_opt_int(value[0]);
        auto goal = rounded_opt_int(value[1]);
        // Both numbers are needed: ["2.5", 10] is kept as [3, 10], while ["x", 10] adds no entry.
        if (current && goal)
            out.progress[key] = { *current, *goal };
    }
    return out;
}

client::SiteResult<MyBadges> community_my_badges(client::SiteClient& client, std::string_view community)
{
    if (!client.token())
        return fail(error::SiteError::of(error::Kind::Unauthenticated));
    auto key = QUV_TRY(communities::community_key(community));
    auto raw = QUV_TRY(client.get_json<RawMyBadges>("api/communities/" + key + "/rozetler?ben=1"));
    return my_badges_of(std::move(raw));
}

} // namespace quv::site::official
