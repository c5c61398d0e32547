/*
 * Serves the publisher directory and the follow calls. The directory checks its filter and page,
 * then filters the entries one by one. Following and asking about follows both test the session
 * first, then reduce the given users to valid ids before anything is sent.
 */
#include "site/official/publishers.h"

#include "site/client/checks.h"
#include "site/client/query.h"

#include <array>

#include <fmt/format.h>

namespace quv::site::official {

namespace {

using error::Kind;
using error::SiteError;

constexpr std::array<std::string_view, 5> filters { "hepsi", "takip", "partner", "yeni", "onayli" };
constexpr std::uint32_t last_page = 20;

SiteResult<void> require_session(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return {};
}

bool is_filter(std::string_view filter)
{
    for (auto known : filters)
        if (filter == known)
            return true;
    return false;
}

// Puts commas only between ids, giving "a,b" for two, as the follow query carries them all in one
// value.
std::string join(const std::vector<std::string>& ids)
{
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty())
            out += ',';
        out += id;
    }
    return out;
}

} // namespace

SiteResult<PublisherPage> official_publishers(SiteClient& client, std::string_view filter, std::uint32_t page)
{
    if (!is_filter(filter))
        return fail(SiteError::invalid("gecersiz", "filter"));
    if (page < first_page || page > last_page)
        return fail(SiteError::invalid("gecersiz", "page"));
    std::string page_text = fmt::format("{}", page);
    auto raw = QUV_TRY(client.get_json<RawPublishers>(
        "api/yayincilar" + client::query({ { "filtre", filter }, { "sayfa", page_text } })));

    PublisherPage out;
    for (const auto& item : raw.items) {
        auto publisher = from_held<Publisher>(item);
        // An entry that does not read, or has an empty id, is dropped without failing the page.
        if (publisher && !publisher->id.empty())
            out.items.push_back(std::move(*publisher));
    }
    // The directory refuses pages past its last, so "more" must not offer one.
    if (raw.next && *raw.next <= last_page)
        out.next = raw.next;
    // The counts are the site's own and are not adjusted for entries dropped above.
    out.counts = raw.counts;
    return out;
}

SiteResult<FollowResult> follow(SiteClient& client, std::string_view user, bool on)
{
    QUV_TRY(require_session(client));
    auto id = QUV_TRY(client::user_id(user));
    // The braces make a JSON object, since each inner pair starts with a string; the id sent is
    // the checked one, not the raw argument.
    return client.post_json<FollowResult>("api/follows", nlohmann::json { { "on", on }, { "user", id } });
}

std::vector<std::string> kept_user_ids(const std::vector<std::string>& users)
{
    std::vector<std::string> kept;
    for (const auto& user : users) {
        // The limit counts kept ids: of 60 users with 15 invalid, 45 are kept; of 60 valid ones,
        // the last 10 are left out silently.
        if (kept.size() == follows_batch)
            break;
        if (auto id = client::user_id(user))
            kept.push_back(std::move(*id));
    }
    return kept;
}

SiteResult<FollowState> follows(SiteClient& client, const std::vector<std::string>& users)
{
    QUV_TRY(require_session(client));
    auto kept = kept_user_ids(users);
    // With no valid id there is nothing to ask, so the answer is an empty state and a success,
    // without a request.
    if (kept.empty())
        return FollowState {};
    auto joined = join(kept);
    return client.get_json<FollowState>("api/follows" + client::query({ { "users", joined } }));
}

} // namespace quv::site::official
