/*
 * Makes the updater's two requests over a client the caller has set up. The manifest is returned
 * as text, while the archive goes piece by piece through a sink into an open file, with redirects
 * followed in a loop here. The sink judges each answer by its head before taking its body, so the
 * body of a redirect or an error page never reaches the file.
 */
#include "app_update/updater/fetch.h"

#include <fmt/format.h>

#include "app_update/cache.h"
#include "core/files/write_all.h"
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

// Writes the body of a successful answer only, up to the limit, reporting
// each piece.
class ArchiveSink final : public util::http::BodySink {
public:
    ArchiveSink(int fd, std::uint64_t limit, const ChunkCallback& on_chunk)
        : m_fd(fd)
        , m_limit(limit)
        , m_on_chunk(on_chunk)
    {
    }

    quv::Status accept_head(const util::http::Head& head) override
    {
        // The body of any other status is dropped in accept, which lets the request end normally
        // and leaves the status to fetch_archive. The announced length is therefore held against
        // the limit only for a 2xx answer.
        m_keep = success(head.status);
        m_total = head.content_length;
        if (m_keep && m_total && *m_total > m_limit)
            return fail(std::string(bundle_too_large));
        return {};
    }

    quv::Status accept(std::string_view piece) override
    {
        if (!m_keep)
            return {};
        // The written count never passes the limit, so the subtraction cannot wrap. With a limit
        // of 100 and 90 written, a piece of 10 is taken and one of 11 is refused whole.
        if (piece.size() > m_limit - m_written)
            return fail(std::string(bundle_too_large));
        // A piece is counted and reported only once it is written, so progress never runs ahead of
        // the file.
        QUV_TRY(core::write_all(m_fd, piece));
        m_written += piece.size();
        m_on_chunk(piece.size(), m_total);
        return {};
    }

private:
    int m_fd;
    std::uint64_t m_limit;
    const ChunkCallback& m_on_chunk;
    bool m_keep { false };
    std::optional<std::uint64_t> m_total;
    std::uint64_t m_written { 0 };
};

} // namespace

Result<std::optional<std::string>> fetch_manifest(const util::http::Client& client, const std::string& url)
{
    auto response = client.send(util::http::Request { .url = url });
    if (!response)
        return fail(failure_text(response.error(), url));
    // 204 is itself a 2xx status, so it must be told apart before the general success test, or an
    // empty text would be read as a manifest.
    if (response->status == 204)
        return std::optional<std::string>();
    if (!success(response->status))
        return fail(util::http::status_error(response->status, url));
    // A body cut at the client's cap is refused here, since part of a manifest cannot be parsed
    // reliably.
    if (response->truncated)
        return fail(fmt::format("the update manifest at {} is too large", url));
    return std::optional<std::string>(std::move(response->body));
}

quv::Status fetch_archive(const util::http::Client& client, std::string url, int fd, std::uint64_t limit,
    const ChunkCallback& on_chunk)
{
    for (int redirects = 0;; ++redirects) {
        // A fresh sink for each hop starts its count and its keep flag anew; earlier hops wrote
        // nothing, so the file is still at its start.
        ArchiveSink sink(fd, limit, on_chunk);
        auto response = client.send(util::http::Request { .url = url }, sink);
        // The sink's own refusal (too large, or the disk's error) is the
        // whole story; the address adds nothing to it.
        if (!response && response.error().kind == util::http::FailureKind::Stopped)
            return fail(std::move(response.error().message));
        // Told apart before the general failure text, which would put the address in the message.
        if (!response && response.error().kind == util::http::FailureKind::Stalled)
            return fail(std::string(download_stalled));
        if (!response)
            return fail(failure_text(response.error(), url));
        if (success(response->status))
            return {};
        if (response->status < 300 || response->status >= 400 || !response->redirect_url)
            return fail(util::http::status_error(response->status, url));
        // The count is of redirects already followed: with a maximum of five, the sixth request
        // may still deliver the archive, but a sixth redirect fails.
        if (redirects == max_redirects)
            return fail(fmt::format("the update download was redirected more than {} times", max_redirects));
        // Each new address must parse and be https, so no hop can drop the download to plain http.
        auto next = util::url::Url::parse(*response->redirect_url);
        if (!next || next->scheme() != "https")
            return fail(fmt::format(
                "the update download was redirected to a non-https address: {}", *response->redirect_url));
        url = next->href();
    }
}

} // namespace quv::app_update
