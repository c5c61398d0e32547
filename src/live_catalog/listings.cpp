/*
 * Requests the site's benchmark, topics and comments and turns the answers into typed pages or
 * JSON. The LiveCatalog methods share one path: check the input, build the address from
 * m_endpoints.site, call get, then parse the body, with QUV_TRY handing the first failure to the
 * caller. benchmark_results departs from this by replacing every failure with a default summary.
 * No method here changes the object, so calls need no particular order.
 */
#include "live_catalog/listings.h"

#include <array>

#include "live_catalog/live_catalog.h"
#include "util/crypto/uuid.h"
#include "util/json/read.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"
#include "util/url/url.h"

namespace quv::live_catalog {

namespace {

// Highest page number a caller may ask for; 100000 itself is still accepted.
constexpr std::uint64_t max_listing_page = 100'000;
constexpr std::size_t max_search_characters = 180;
// Row count at which a searched page is taken to be full, which is how benchmark() decides whether
// more rows may follow.
constexpr std::size_t benchmark_page_rows = 40;
constexpr std::string_view invalid_benchmark_response = "Invalid benchmark response.";
constexpr std::array<std::string_view, 6> channels
    = { "genel", "fikir", "yardim", "vitrin", "duyuru", "benchmark" };
constexpr std::array<const char*, 5> total_keys = { "reports", "installs", "success", "rating", "tokens" };

// Trims before cutting, so that leading blanks do not use up the 180 characters. The limit counts
// code points, not bytes. The result is a view into the argument, so the caller's string has to
// outlive it.
std::string_view search_text(std::string_view search)
{
    return util::text::first_code_points(util::text::trim(search), max_search_characters);
}

} // namespace

nlohmann::json default_benchmark_results()
{
    // Counts start at 0, but success, rating and tokens start as null, which keeps "not known"
    // apart from a real zero. The lists are explicit empty arrays because empty braces would not
    // give an array.
    return {
        { "window_days", 30 },
        { "totals",
            { { "reports", 0 }, { "installs", 0 }, { "success", nullptr }, { "rating", nullptr },
                { "tokens", nullptr } } },
        { "agents", nlohmann::json::array() },
        { "models", nlohmann::json::array() },
        { "days", nlohmann::json::array() },
        { "skills", nlohmann::json::array() },
    };
}

nlohmann::json benchmark_results_from(const nlohmann::json& site)
{
    // Starts from the complete default and overwrites single members, so the result has every
    // member whatever the site leaves out. Members with other names are ignored.
    auto summary = default_benchmark_results();
    if (!site.is_object())
        return summary;
    // Takes whole numbers from 0 up: 7 replaces the default 30, while -1, 7.5 or "7" leave it.
    if (auto days = site.find("window_days"); days != site.end() && days->is_number_integer() && *days >= 0)
        summary["window_days"] = *days;
    if (auto totals = site.find("totals"); totals != site.end() && totals->is_object()) {
        for (const char* key : total_keys)
            if (auto value = totals->find(key);
                value != totals->end() && (value->is_null() || value->is_number()))
                summary["totals"][key] = *value;
        // The loop above lets null through for all five totals, yet these two have to stay
        // numbers. For example, reports null, rating 4.5 and tokens "x" end as reports 0, rating
        // 4.5 and tokens null.
        for (const char* key : { "reports", "installs" })
            if (summary["totals"][key].is_null())
                summary["totals"][key] = 0;
    }
    // Each list is copied whole once it is known to be an array; its elements are not checked
    // here.
    for (const char* key : { "agents", "models", "days", "skills" })
        if (auto value = site.find(key); value != site.end() && value->is_array())
            summary[key] = *value;
    return summary;
}

Result<BenchmarkPage> LiveCatalog::benchmark(const BenchmarkQuery& query) const
{
    auto url = QUV_TRY(util::url::Url::parse(m_endpoints.site + "/api/benchmark"));
    auto search = search_text(query.search);
    // An agent alone also counts as a search. Without either, the page number is neither checked
    // nor sent, and the answer is read from board instead of items.
    bool searching = !search.empty() || !query.agent.empty();
    if (searching) {
        if (query.page < 1 || query.page > max_listing_page)
            return fail("Invalid benchmark page.");
        url.append_query_pair("sira", "kutuphane");
        url.append_query_pair("sayfa", std::to_string(query.page));
        url.append_query_pair("q", search);
        // An agent outside the slug rule is left out of the address.
        if (valid_slug(query.agent))
            url.append_query_pair("ajan", query.agent);
    }
    auto body = QUV_TRY(get(url.href(), "application/json", fetched::benchmark));
    auto response = QUV_TRY(util::json::read_text<BenchmarkResponse>(body));
    // A reference into response, so the rows can be moved out below without a copy. Moving agents
    // first does not disturb them, as they are a separate member.
    auto& rows = searching ? response.items : response.board;
    if (!rows)
        return fail(std::string(invalid_benchmark_response));
    // A guess from the row count: 40 rows give true and 39 give false, so a last page of exactly
    // 40 also reports more. The board is never continued.
    bool more = searching && rows->size() >= benchmark_page_rows;
    return BenchmarkPage { response.at, std::move(response.agents), std::move(*rows), more };
}

// Sends the same request as an unsearched benchmark(), but returns the site's JSON unchanged after
// checking only that it is an object.
Result<nlohmann::json> LiveCatalog::benchmark_market() const
{
    auto url = QUV_TRY(util::url::Url::parse(m_endpoints.site + "/api/benchmark"));
    auto body = QUV_TRY(get(url.href(), "application/json", fetched::benchmark));
    auto value = QUV_TRY(util::json::read_text<nlohmann::json>(body));
    if (!value.is_object())
        return fail(std::string(invalid_benchmark_response));
    return value;
}

nlohmann::json LiveCatalog::benchmark_results() const
{
    auto url = util::url::Url::parse(m_endpoints.site + "/api/benchmark?sira=sonuclar");
    if (!url)
        return default_benchmark_results();
    auto body = get(url->href(), "application/json", fetched::benchmark);
    if (!body)
        return default_benchmark_results();
    auto value = util::json::read_text<nlohmann::json>(*body);
    // A parsed value that is not an object also ends as the defaults, through the first check in
    // benchmark_results_from.
    return value ? benchmark_results_from(*value) : default_benchmark_results();
}

Result<CommunityPage> LiveCatalog::community(const CommunityQuery& query) const
{
    if (query.page < 1 || query.page > max_listing_page)
        return fail("Invalid community page.");
    auto url = QUV_TRY(util::url::Url::parse(m_endpoints.site + "/api/konular"));
    url.append_query_pair("sayfa", std::to_string(query.page));
    url.append_query_pair("sira", "gundem");
    // A channel that is not in the list is dropped without an error, and the topics are then
    // requested without a channel filter.
    if (std::ranges::find(channels, query.channel) != channels.end())
        url.append_query_pair("kanal", query.channel);
    if (auto search = search_text(query.search); !search.empty())
        url.append_query_pair("q", search);
    auto body = QUV_TRY(get(url.href(), "application/json", fetched::topics));
    return util::json::read_text<CommunityPage>(body);
}

Result<CommentPage> LiveCatalog::comments(const std::optional<std::string>& topic) const
{
    auto url = QUV_TRY(util::url::Url::parse(m_endpoints.site + "/api/comments"));
    // No topic means no filter. A topic that does not parse fails instead of falling back to all
    // comments, and a valid one is sent in hyphenated form whichever form the caller used.
    if (topic) {
        auto uuid = util::crypto::Uuid::parse(*topic);
        if (!uuid)
            return fail("Invalid topic identifier.");
        url.append_query_pair("skill", "konu:" + uuid->hyphenated());
    }
    auto body = QUV_TRY(get(url.href(), "application/json", fetched::comments));
    return util::json::read_text<CommentPage>(body);
}

} // namespace quv::live_catalog
