/*
 * Posts JSON to the site and turns the outcome into a status, a body and a retry wait, or an error
 * text. The client streams each answer into a sink that outlives a failed read, so a post can
 * still report the status of an answer that broke off.
 */
#include "reports/transport.h"

#include <chrono>

#include <fmt/format.h>

#include "reports/credentials.h"
#include "reports/normalize.h"
#include "util/url/url.h"

namespace quv::reports {
namespace {

using namespace std::chrono_literals;

// Keeps the head and whatever part of the body arrived, so that an answer
// whose body breaks off still shows its status.
class Collected final : public util::http::BodySink {
public:
    Status accept_head(const util::http::Head& head) override
    {
        m_head = head;
        return {};
    }
    Status accept(std::string_view piece) override
    {
        m_body.append(piece);
        return {};
    }

    const std::optional<util::http::Head>& head() const { return m_head; }
    // Moves the body out, so it is meant to be called once, after the send has ended.
    std::string take_body() { return std::move(m_body); }

private:
    std::optional<util::http::Head> m_head;
    std::string m_body;
};

// Without a usable Retry-After the wait stays empty, which throttle_wait_ms turns into an hour.
PostAnswer answer_of(const util::http::Head& head, std::string body)
{
    auto retry = head.header("retry-after");
    return PostAnswer { static_cast<std::uint16_t>(head.status), std::move(body),
        retry ? retry_after_seconds(*retry) : std::nullopt };
}

} // namespace

SiteAddress SiteAddress::of(const std::string& base_url)
{
    auto url = util::url::Url::parse(base_url);
    // An address that does not parse stands in whole as the host, so messages still have something
    // to name.
    return SiteAddress { base_url, url ? url->hostname() : base_url };
}

Result<Http> Http::create(const util::http::Endpoints& endpoints)
{
    // With no idle timeout, a stalled answer is bounded only by the 20 seconds for the whole
    // exchange.
    auto client = QUV_TRY(util::http::Client::create(util::http::ClientSettings {
        .user_agent = std::string(app_text),
        .connect_timeout = 5s,
        .total_timeout = 20s,
        .idle_timeout = std::nullopt,
        .body_cap = answer_body_cap,
        .ca_file = endpoints.ca_file,
    }));
    return Http(std::move(client), SiteAddress::of(endpoints.site));
}

Result<PostAnswer> Http::post_with_retry(
    const std::string& url, std::string body, util::http::Headers extra) const
{
    util::http::Request request {
        .method = util::http::Method::Post, .url = url, .headers = {}, .body = std::move(body)
    };
    request.headers.reserve(extra.size() + 1);
    request.headers.push_back({ "Content-Type", "application/json" });
    std::ranges::move(extra, std::back_inserter(request.headers));

    Collected collected;
    auto sent = m_client.send(request, collected);
    if (sent)
        return answer_of(*sent, collected.take_body());
    // From here the send has failed. No head means no answer came; with a head, the status decides
    // whether the partial answer is of use.
    const auto& head = collected.head();
    if (!head)
        return fail(fmt::format("{} could not be reached.", m_site.host));
    // A 429 or 401 with a broken body still reaches the caller as an answer, so its wait or new
    // registration is not lost. A broken 200 is an error except from the measurement URL.
    bool success = head->status >= 200 && head->status <= 299;
    // Events the site took stay taken even when its answer breaks off.
    if (success && url != m_site.url("api/olcum"))
        return fail(std::move(sent).error().message);
    return answer_of(*head, collected.take_body());
}

} // namespace quv::reports
