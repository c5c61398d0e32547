/*
 * Turns a call into one HTTP request and its outcome into a response or a SiteError. JSON bodies
 * go through send, which checks the cap, and raw uploads through post_bytes; both take a copy of
 * the session token and end in exchange, the one place here that uses the transport. That copy
 * travels beside the request so that a refusal can be matched with the session it was sent under.
 */
#include "site/client/site_client.h"

#include <array>

#include <fmt/format.h>

namespace quv::site::client {

namespace {

using error::Kind;
using transport::Header;
using transport::Method;

constexpr std::array<error::CodeField, 1> picture_table = { { { "gorsel", "image" } } };

// Compact, members in ascending byte order of their keys (the order the JSON
// object type keeps).
SiteResult<std::string> encode(const nlohmann::json& body)
{
    try {
        return body.dump();
    } catch (const nlohmann::json::exception& failure) {
        return fail(SiteError::internal("encode", failure.what()));
    }
}

std::string without_trailing_slashes(std::string_view url)
{
    // Requests add their own "/", so a base ending in "//" would otherwise give three in a row
    // before the path.
    while (url.ends_with('/'))
        url.remove_suffix(1);
    return std::string(url);
}

} // namespace

SiteClient::SiteClient(std::unique_ptr<transport::Transport> transport, std::string_view base_url,
    const std::filesystem::path& support_folder, std::shared_ptr<vault::keyed::KeyStore> keys,
    WallClock clock)
    : m_base_url(without_trailing_slashes(base_url))
    , m_transport(std::move(transport))
    , m_session_file(support_folder / "site" / "session.bin")
    , m_keys(std::move(keys))
    , m_clock(std::move(clock))
{
    load_session();
}

SiteResult<transport::Response> SiteClient::request(Method method, std::string_view path,
    const std::optional<nlohmann::json>& body, std::size_t cap, FieldTable table)
{
    // Stays empty when there is no body, which send tells apart from an empty string: without a
    // body it sets no Content-Type and ignores the cap. That is why get_json can pass a cap of 0.
    std::optional<std::string> encoded;
    if (body)
        encoded = QUV_TRY(encode(*body));
    return send(method, path, std::move(encoded), cap, table);
}

SiteResult<transport::Response> SiteClient::post_written(
    std::string_view path, std::string body, std::size_t cap, FieldTable table)
{
    return send(Method::Post, path, std::move(body), cap, table);
}

SiteResult<transport::Response> SiteClient::send(
    Method method, std::string_view path, std::optional<std::string> body, std::size_t cap, FieldTable table)
{
    transport::Request outgoing { .method = method, .url = fmt::format("{}/{}", m_base_url, path) };
    outgoing.headers.push_back({ "Accept", "application/json" });
    if (body) {
        // The cap counts encoded bytes and is inclusive: under default_body_cap 16,384 bytes pass
        // and 16,385 are refused.
        if (body->size() > cap)
            return fail(SiteError::of(Kind::TooLarge));
        outgoing.body = std::move(body);
        outgoing.headers.push_back({ "Content-Type", "application/json" });
    }
    if (method != Method::Get)
        outgoing.headers.push_back({ "Origin", m_base_url });
    auto sent = token();
    if (sent)
        outgoing.headers.push_back({ "Cookie", fmt::format("quv_session={}", *sent) });
    return exchange(std::move(outgoing), sent, table);
}

SiteResult<transport::Response> SiteClient::post_bytes(
    std::string_view path, std::string_view content_type, std::string body)
{
    transport::Request outgoing { .method = Method::Post, .url = fmt::format("{}/{}", m_base_url, path) };
    outgoing.headers.push_back({ "Accept", "application/json" });
    outgoing.headers.push_back({ "Content-Type", std::string(content_type) });
    outgoing.headers.push_back({ "Origin", m_base_url });
    auto sent = token();
    if (sent)
        outgoing.headers.push_back({ "Cookie", fmt::format("quv_session={}", *sent) });
    outgoing.body = std::move(body);
    return exchange(std::move(outgoing), sent, picture_table);
}

SiteResult<transport::Response> SiteClient::exchange(
    transport::Request outgoing, const std::optional<std::string>& sent, FieldTable table)
{
    // Without an answer there is no cookie to apply and no refusal to act on, so this path leaves
    // the session alone.
    auto answer = m_transport->send(outgoing);
    if (!answer)
        return fail(SiteError::of(
            answer.error().timed_out == transport::TimedOut::Yes ? Kind::Timeout : Kind::Offline));
    // Every answer may renew or end the session, whatever its status.
    capture_cookie(answer->headers);
    if (answer->status >= 200 && answer->status <= 299)
        return std::move(*answer);
    // Redirects count as failures too, since only 200 to 299 returned above. The cookies were
    // applied first: if this answer brought a new token, the comparison with the sent one no
    // longer matches and the new session stays.
    auto failure = SiteError::from_response(*answer, table);
    // A sign-in that completed while this request was in flight holds another
    // token, which the refusal does not concern.
    if (failure.kind == Kind::Unauthenticated && sent)
        drop_if_token(*sent);
    return fail(std::move(failure));
}

} // namespace quv::site::client
