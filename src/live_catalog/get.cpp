/*
 * Fetches a catalog text with its size limited while it arrives. get() gives the client a
 * CappedBody, which judges the head first and then counts each piece, and takes the text out only
 * after the send has succeeded. If the send fails, the message is built from the host, the
 * caller's wording and whether an answer had begun.
 */
#include "live_catalog/live_catalog.h"
#include "util/http/failure_text.h"
#include "util/url/url.h"

namespace quv::live_catalog {

namespace {

constexpr std::string_view invalid_response = "Invalid catalog response.";

// Refuses the answer at its head when its status or announced length will
// not do, and stops reading one byte past the limit.
class CappedBody final : public util::http::BodySink {
public:
    CappedBody(std::string_view host, std::string_view what)
        : m_host(host)
        , m_what(what)
    {
    }

    Status accept_head(const util::http::Head& head) override
    {
        // Set before the checks, so an answer refused for its head still counts as begun.
        m_begun = util::http::AnswerBegun::Yes;
        // Error statuses get a text naming the host and the status; others outside 200 to 299,
        // such as 304, get the general message.
        if (head.status >= 400 && head.status <= 599)
            return fail(util::http::refusal_text(m_host, head.status, m_what));
        if (head.status < 200 || head.status > 299)
            return fail(std::string(invalid_response));
        // The length may be absent, in which case only accept() enforces the limit.
        if (head.content_length && *head.content_length > max_body_bytes)
            return fail(std::string(invalid_response));
        return {};
    }

    Status accept(std::string_view piece) override
    {
        // Checked before appending, so the stored text never exceeds the limit; exactly
        // max_body_bytes is accepted.
        if (m_body.size() + piece.size() > max_body_bytes)
            return fail("Catalog response is too large.");
        m_body.append(piece);
        return {};
    }

    // Moves the text out, so it is meant to be called once, at the end.
    std::string take() { return std::move(m_body); }
    util::http::AnswerBegun begun() const { return m_begun; }

private:
    // Views, not copies: the host and wording must outlive this object, which is why get() keeps
    // the host in a local declared first.
    std::string_view m_host;
    std::string_view m_what;
    std::string m_body;
    util::http::AnswerBegun m_begun { util::http::AnswerBegun::No };
};

// The site's host as the failures name it.
std::string host_of(const std::string& url)
{
    // A URL that does not parse gives an empty host and does not stop the request here.
    auto parsed = util::url::Url::parse(url);
    return parsed ? parsed->hostname() : std::string();
}

} // namespace

Result<std::string> LiveCatalog::get(
    const std::string& url, std::string_view accept, std::string_view what) const
{
    std::string host = host_of(url);
    CappedBody body(host, what);
    auto sent = m_client.send(
        util::http::Request { .url = url, .headers = { { "Accept", std::string(accept) } } }, body);
    if (!sent)
        return fail(util::http::failure_text(sent.error(), host, body.begun(), what));
    return body.take();
}

} // namespace quv::live_catalog
