/*
 * Fetches the badges of one user, named by a key. A given user's text and the ids found for the
 * session pass through the same check, user_key, before a key is used. The badge request is then
 * the same for both, and entries without a key are left out of the answer.
 */
#include "site/support/badges.h"

#include "util/json/record.h"
#include "util/text/unicode.h"

#include <algorithm>

namespace quv::site::support {

namespace {

using error::SiteError;
using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::size_t shortest_key = 3;
constexpr std::size_t longest_key = 64;

constexpr Record<RawCommunity, 2> community_record { "struct RawCommunity",
    {
        field<&RawCommunity::slug>("slug", defaulted),
        field<&RawCommunity::name>("name", defaulted),
    } };

constexpr Record<RawBadge, 3> badge_record { "struct RawBadge",
    {
        field<&RawBadge::key>("key", defaulted),
        field<&RawBadge::at>("at", defaulted),
        field<&RawBadge::community>("community", defaulted),
    } };

constexpr Record<RawBadges, 1> badges_record { "struct RawBadges",
    {
        field<&RawBadges::items>("items", defaulted),
    } };

// With only these bytes let through, a key can be appended to the query string below without
// percent-encoding; a wider set would need it.
bool is_key_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The signed-in user's key: the stored user's id, else the profile's.
client::SiteResult<std::string> own_key(client::SiteClient& client)
{
    // Comes before the stored user is looked at, so without a token neither a stored id nor a
    // profile request is used.
    if (!client.token())
        return fail(SiteError::of(error::Kind::Unauthenticated));
    // A stored id that is missing or that user_key refuses is no error here; it leads on to the
    // profile request.
    if (auto user = client.status().user; user && user->id)
        if (auto key = user_key(*user->id))
            return *key;
    auto profile = QUV_TRY(client.get_json<nlohmann::json>("api/profil"));
    // On an answer that is not a JSON object, find gives end(), so it ends in the same bad
    // response as a missing id.
    auto id = profile.find("id");
    if (id != profile.end() && id->is_string())
        if (auto key = user_key(id->get<std::string>()))
            return *key;
    return fail(SiteError::bad_response(200));
}

} // namespace

const util::json::Table<RawCommunity> RawCommunity::json_table = community_record;

const util::json::Table<RawBadge> RawBadge::json_table = badge_record;

const util::json::Table<RawBadges> RawBadges::json_table = badges_record;

std::optional<std::string> user_key(std::string_view text)
{
    auto key = util::text::trim(text);
    // The length is that of the trimmed text: " abc " passes as "abc", while " ab " has 2 bytes
    // left and is refused.
    if (key.size() < shortest_key || key.size() > longest_key || !std::all_of(key.begin(), key.end(), is_key_byte))
        return std::nullopt;
    return std::string(key);
}

client::SiteResult<std::vector<RawBadge>> badges(client::SiteClient& client, const std::optional<std::string>& user)
{
    std::string key;
    if (user) {
        auto given = user_key(*user);
        // A refused user ends the call and does not fall back to the session's own badges.
        if (!given)
            return fail(SiteError::invalid("gecersiz", "user"));
        key = std::move(*given);
    } else {
        key = QUV_TRY(own_key(client));
    }
    auto raw = QUV_TRY(client.get_json<RawBadges>("api/rozetler?user=" + key));
    std::erase_if(raw.items, [](const RawBadge& badge) { return badge.key.empty(); });
    // The list is a member of raw, not a local variable, so without the move it would be copied.
    return std::move(raw.items);
}

} // namespace quv::site::support
