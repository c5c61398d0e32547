/*
 * Sends GET requests to the configured GitHub address under limits on time, size and redirects.
 * GitHub::create sets up the client and remembers the host; get then checks the budget before each
 * request, follows redirects on that host, and returns the last answer. Callers must judge the
 * status themselves, since an error status is still an answer.
 */
#include "pin_check/github.h"

#include <algorithm>
#include <array>

#include "util/url/url.h"

namespace quv::pin_check {

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t body_cap = 4'194'304;
// The budget is tested only before a request starts. One begun at 11.9 seconds may still use its
// own 6-second limit and end near 17.9.
constexpr auto budget = 12s;
// The first request and at most two redirects in a row.
constexpr int most_urls = 3;

bool is_redirect(int status)
{
    constexpr std::array<int, 5> redirects { 301, 302, 303, 307, 308 };
    return std::find(redirects.begin(), redirects.end(), status) != redirects.end();
}

// Refuses an answer that announces more than the cap before reading it.
class CappedBody final : public util::http::BodySink {
public:
    Status accept_head(const util::http::Head& head) override
    {
        // An answer without an announced length passes here; the client's own cap then bounds it,
        // and get rejects it as truncated.
        if (head.content_length && *head.content_length > body_cap)
            return fail("announced body over the cap");
        return {};
    }
    Status accept(std::string_view piece) override
    {
        body.append(piece);
        return {};
    }

    std::string body;
};

} // namespace

std::optional<GitHub> GitHub::create(const util::http::Endpoints& endpoints, Clock clock)
{
    auto base = util::url::Url::parse(endpoints.github_api);
    if (!base)
        return std::nullopt;
    auto client = util::http::Client::create({
        .user_agent = "quvskills-desktop/0.8.3",
        .connect_timeout = 3s,
        .total_timeout = 6s,
        .body_cap = body_cap,
        .ca_file = endpoints.ca_file,
    });
    if (!client)
        return std::nullopt;
    return GitHub(std::move(client).value(), endpoints.github_api, base->host(), std::move(clock));
}

bool GitHub::budget_left() const
{
    return m_clock() - m_started <= budget;
}

bool GitHub::may_follow(const std::string& target) const
{
    auto url = util::url::Url::parse(target);
    // The scheme and host must both match, so a redirect to plain http or to another host is not
    // followed.
    return url && url->scheme() == "https" && url->host() == m_host;
}

std::optional<ApiAnswer> GitHub::get(std::string_view path)
{
    std::string url = m_base + std::string(path);
    for (int visited = 1;; ++visited) {
        if (!budget_left())
            return std::nullopt;
        // A new sink for each request keeps a redirect's body out of the final answer.
        CappedBody body;
        auto response = m_client.send({ .url = url,
                                          .headers = { { "Accept", "application/vnd.github+json" },
                                              { "X-GitHub-Api-Version", "2022-11-28" } } },
            body);
        if (!response || response->truncated)
            return std::nullopt;
        // Requests 1 and 2 may be followed by another; a redirect on the third is returned with
        // its 3xx status.
        if (is_redirect(response->status) && response->redirect_url && visited < most_urls
            && may_follow(*response->redirect_url)) {
            url = *response->redirect_url;
            continue;
        }
        return ApiAnswer { response->status, std::move(body.body) };
    }
}

std::optional<GitHub> github_client(const util::http::Endpoints& endpoints)
{
    return GitHub::create(endpoints);
}

} // namespace quv::pin_check
