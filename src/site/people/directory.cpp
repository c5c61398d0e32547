/*
 * Answers two kinds of people lookup for a session. people_search asks for JSON and puts each raw
 * card through PersonCard::from, while people_directory fetches a page and hands its body to
 * parse_directory. Both test the token first, so a call without a session fails as unauthenticated
 * even when its arguments are bad.
 */
#include "site/people/directory.h"

#include "site/client/query.h"
#include "site/people/directory_page.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

#include <array>

namespace quv::site::people {

namespace {

using error::Kind;
using error::SiteError;
using transport::Method;

constexpr std::size_t max_query_characters = 60;
constexpr std::uint16_t no_content = 204;
constexpr std::array<std::string_view, 3> views = { "all", "active", "similar" };

} // namespace

SiteResult<PeopleSearch> people_search(SiteClient& client, std::string_view q)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    auto cut = util::text::first_code_points(util::text::trim(q), max_query_characters);
    auto raw = QUV_TRY(client.get_json<RawSearch>("api/search" + client::query({ { "q", cut }, { "tur", "people" } })));
    PeopleSearch out { .items = {}, .suggest = raw.suggest };
    // A card that PersonCard::from turns down is skipped, so `items` can be shorter than the
    // site's list.
    for (auto& card : raw.people)
        if (auto kept = PersonCard::from(std::move(card), client.base_url()))
            out.items.push_back(std::move(*kept));
    return out;
}

SiteResult<DirectoryPage> people_directory(
    SiteClient& client, std::string_view view, const std::optional<std::string>& after)
{
    // Kept so that the 204 branch names the token held before the request.
    auto sent = client.token();
    if (!sent)
        return fail(SiteError::of(Kind::Unauthenticated));
    if (std::find(views.begin(), views.end(), view) == views.end())
        return fail(SiteError::invalid("gecersiz", "view"));
    auto cursor = after ? util::text::trim(*after) : std::string_view();
    // A blank `after` counts as none and passes with any view; a real cursor passes only with
    // "all".
    if (!cursor.empty() && (view != "all" || !directory_cursor(cursor)))
        return fail(SiteError::invalid("gecersiz", "after"));
    auto response = QUV_TRY(client.request(
        Method::Get, "people" + client::query({ { "view", view }, { "after", cursor } }), std::nullopt, 0));
    if (response.status == no_content) {
        client.drop_if_token(*sent);
        return fail(SiteError::of(Kind::Unauthenticated));
    }
    return parse_directory(util::text::lossy_utf8(response.body), client.base_url());
}

} // namespace quv::site::people
