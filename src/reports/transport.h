#pragma once

// How the report store reaches the site: one blocking HTTP client, set up
// once, that posts JSON bodies and hands back the status, the first 64 KiB of
// the answer and the site's Retry-After. Report batches, measurement events
// and registration all go through it; nothing else in the application does.

#include <cstdint>
#include <optional>
#include <string>

#include "util/http/client.h"
#include "util/http/endpoints.h"
#include "util/http/message.h"
#include "util/result/result.h"

namespace quv::reports {

inline constexpr std::uint64_t answer_body_cap = 65'536;

struct PostAnswer {
    std::uint16_t status { 0 };
    // At most `answer_body_cap` bytes; the rest is never read.
    std::string body;
    // Seconds, when the answer's Retry-After was a plain number.
    std::optional<std::uint64_t> retry_after;
};

// The site as the messages name it.
struct SiteAddress {
    // Scheme, host and port, without a trailing "/".
    std::string base_url;
    std::string host;

    [[nodiscard]] static SiteAddress of(const std::string& base_url);
    [[nodiscard]] std::string url(std::string_view path) const { return base_url + "/" + std::string(path); }
};

class Transport {
public:
    virtual ~Transport() = default;

    [[nodiscard]] virtual const SiteAddress& site() const = 0;

    // Sends one POST of `body` as "application/json" with `extra` headers
    // after the content type, exactly once. No answer at all fails with
    // "<host> could not be reached."; a 2xx answer whose body breaks off
    // fails with the read's text, except from the measurement events URL,
    // whose answer keeps what arrived. Any status is an answer.
    [[nodiscard]] virtual Result<PostAnswer> post_with_retry(
        const std::string& url, std::string body, util::http::Headers extra) const = 0;

    // Whether the transport was stopped (the process is quitting): a send
    // under way fails and later ones fail at once, which says nothing about
    // the site, so a sender stops between batches and records no failure.
    [[nodiscard]] virtual bool stopped() const { return false; }
};

// The transport over `util::http::Client`.
class Http final : public Transport {
public:
    [[nodiscard]] static Result<Http> create(const util::http::Endpoints& endpoints);

    [[nodiscard]] const SiteAddress& site() const override { return m_site; }
    [[nodiscard]] Result<PostAnswer> post_with_retry(
        const std::string& url, std::string body, util::http::Headers extra) const override;
    [[nodiscard]] bool stopped() const override { return m_stop.stop_requested(); }

private:
    Http(util::http::Client client, SiteAddress site)
        : m_client(std::move(client))
        , m_site(std::move(site))
    {
    }

    util::http::Client m_client;
    SiteAddress m_site;
    // The client's stop.
    std::stop_token m_stop { util::http::quit_token() };
};

} // namespace quv::reports
