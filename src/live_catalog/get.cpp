#include "live_catalog/live_catalog.h"
#include "util/http/status_error.h"

namespace quv::live_catalog {

namespace {

constexpr std::string_view invalid_response = "Invalid catalog response.";

// Refuses the answer at its head when its status or announced length will
// not do, and stops reading one byte past the limit.
class CappedBody final : public util::http::BodySink {
public:
    explicit CappedBody(const std::string& url)
        : m_url(url)
    {
    }

    Status accept_head(const util::http::Head& head) override
    {
        if (head.status >= 400 && head.status <= 599)
            return fail(util::http::status_error(head.status, m_url));
        if (head.status < 200 || head.status > 299)
            return fail(std::string(invalid_response));
        if (head.content_length && *head.content_length > max_body_bytes)
            return fail(std::string(invalid_response));
        return {};
    }

    Status accept(std::string_view piece) override
    {
        if (m_body.size() + piece.size() > max_body_bytes)
            return fail("Catalog response is too large.");
        m_body.append(piece);
        return {};
    }

    std::string take() { return std::move(m_body); }

private:
    const std::string& m_url;
    std::string m_body;
};

} // namespace

Result<std::string> LiveCatalog::get(const std::string& url, std::string_view accept) const
{
    CappedBody body(url);
    auto sent = m_client.send(
        util::http::Request { .url = url, .headers = { { "Accept", std::string(accept) } } }, body);
    if (!sent)
        return fail(std::move(sent.error().message));
    return body.take();
}

} // namespace quv::live_catalog
