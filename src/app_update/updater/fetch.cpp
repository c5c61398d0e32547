#include "app_update/updater/fetch.h"

#include <fmt/format.h>

#include "util/http/status_error.h"
#include "util/url/url.h"

namespace quv::app_update {
namespace {

std::string failure_text(const util::http::Failure& failure, const std::string& url)
{
    if (failure.timed_out())
        return fmt::format("the request to {} timed out", url);
    return fmt::format("the request to {} failed: {}", url, failure.message);
}

bool success(int status)
{
    return status >= 200 && status < 300;
}

// Keeps the body of a successful answer only, reporting each piece.
class ArchiveSink final : public util::http::BodySink {
public:
    explicit ArchiveSink(const ChunkCallback& on_chunk)
        : m_on_chunk(on_chunk)
    {
    }

    quv::Status accept_head(const util::http::Head& head) override
    {
        m_keep = success(head.status);
        m_total = head.content_length;
        m_bytes.clear();
        if (m_keep && m_total)
            m_bytes.reserve(*m_total);
        return {};
    }

    quv::Status accept(std::string_view piece) override
    {
        if (!m_keep)
            return {};
        m_bytes.append(piece);
        m_on_chunk(piece.size(), m_total);
        return {};
    }

    std::string& bytes() { return m_bytes; }

private:
    const ChunkCallback& m_on_chunk;
    bool m_keep { false };
    std::optional<std::uint64_t> m_total;
    std::string m_bytes;
};

} // namespace

Result<std::optional<std::string>> fetch_manifest(const util::http::Client& client, const std::string& url)
{
    auto response = client.send(util::http::Request { .url = url });
    if (!response)
        return fail(failure_text(response.error(), url));
    if (response->status == 204)
        return std::optional<std::string>();
    if (!success(response->status))
        return fail(util::http::status_error(response->status, url));
    if (response->truncated)
        return fail(fmt::format("the update manifest at {} is too large", url));
    return std::optional<std::string>(std::move(response->body));
}

Result<std::string> fetch_archive(
    const util::http::Client& client, std::string url, const ChunkCallback& on_chunk)
{
    for (int redirects = 0;; ++redirects) {
        ArchiveSink sink(on_chunk);
        auto response = client.send(util::http::Request { .url = url }, sink);
        if (!response)
            return fail(failure_text(response.error(), url));
        if (success(response->status))
            return std::move(sink.bytes());
        if (response->status < 300 || response->status >= 400 || !response->redirect_url)
            return fail(util::http::status_error(response->status, url));
        if (redirects == max_redirects)
            return fail(fmt::format("the update download was redirected more than {} times", max_redirects));
        auto next = util::url::Url::parse(*response->redirect_url);
        if (!next || next->scheme() != "https")
            return fail(fmt::format(
                "the update download was redirected to a non-https address: {}", *response->redirect_url));
        url = next->href();
    }
}

} // namespace quv::app_update
