/*
 * Builds the query for one page of communities and reads the answer into cards, either for the
 * open directory or for one of the viewer's own lists. Both functions check their arguments before
 * the request and share the path and the answer type. They differ in the session test and in the
 * cursor: the directory takes a path-safe text, the viewer's lists a numeric one.
 */
#include "site/communities/lists.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/communities/filters.h"
#include "site/manage/numeric_cursor.h"
#include "site/models/lenient.h"
#include "util/json/record.h"

#include <array>

namespace quv::site::communities {

namespace {

using error::SiteError;
using models::lenient_field;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::string_view communities_path = "api/communities";
constexpr std::array<std::string_view, 3> list_words = { "uye", "davet", "istek" };

// The texts go through the plain reader, while the count and the unread flag go through lenient
// ones. The key of a field absent from the answer leaves the member's default.
constexpr Record<CommunityCard, 12> card_record { "struct CommunityCard",
    {
        field<&CommunityCard::id>("id", defaulted),
        field<&CommunityCard::slug>("slug", defaulted),
        field<&CommunityCard::name>("name", defaulted),
        field<&CommunityCard::about>("about", defaulted),
        field<&CommunityCard::avatar>("avatar", defaulted),
        field<&CommunityCard::cover>("cover", defaulted),
        lenient_field<&CommunityCard::members, models::lenient_int>("members"),
        field<&CommunityCard::visibility>("visibility", defaulted),
        field<&CommunityCard::category>("category", defaulted),
        field<&CommunityCard::mark>("mark", defaulted),
        field<&CommunityCard::me>("me", defaulted),
        lenient_field<&CommunityCard::unread, models::lenient_bool>("unread"),
    } };

constexpr Record<CommunityList, 2> list_record { "struct CommunityList",
    {
        field<&CommunityList::items>("items", defaulted),
        lenient_field<&CommunityList::next, models::lenient_text>("next"),
    } };

} // namespace

const util::json::Table<CommunityCard> CommunityCard::json_table = card_record;

const util::json::Table<CommunityList> CommunityList::json_table = list_record;

SiteResult<CommunityList> communities(SiteClient& client, const std::optional<std::string>& q,
    const std::optional<std::string>& category, bool newest, const std::optional<std::string>& before)
{
    auto search = search_text(q);
    // The parameter `category` hides the function of that name, hence the qualified call.
    auto checked_category = QUV_TRY(communities::category(category.value_or("")));
    std::string cursor;
    // An absent cursor skips the check and stays "", which stands for the first page; a given one
    // must pass it, so a blank text is refused and not taken for the first page.
    if (before)
        cursor = QUV_TRY(client::path_id(*before, "before"));
    auto path = std::string(communities_path)
        + client::query({ { "q", search }, { "category", checked_category }, { "sira", newest ? "yeni" : "" },
            { "before", cursor } });
    return client.get_json<CommunityList>(path);
}

SiteResult<CommunityList> communities_mine(
    SiteClient& client, std::string_view list, const std::optional<std::string>& before)
{
    // Tested before the arguments: a signed-out caller gets Unauthenticated even with an unknown
    // list word.
    if (!client.token())
        return fail(SiteError::of(error::Kind::Unauthenticated));
    // The refusal names the field "state", though the parameter is `list` and the query key
    // "mine".
    if (std::find(list_words.begin(), list_words.end(), list) == list_words.end())
        return fail(SiteError::invalid("gecersiz", "state"));
    auto cursor = QUV_TRY(manage::numeric_cursor(before));
    auto path = std::string(communities_path) + client::query({ { "mine", list }, { "before", cursor } });
    return client.get_json<CommunityList>(path);
}

} // namespace quv::site::communities
