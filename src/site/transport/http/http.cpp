/*
 * Turns a site request into a single call on the shared HTTP client and its outcome back into the
 * transport's response or failure. `create` fixes the limits once in the client's settings, so
 * `send` passes on only the method, address, headers and body. Whatever status comes back is
 * delivered as a response; only a missing answer becomes a failure.
 */
#include "site/transport/http/http.h"

#include <algorithm>
#include <chrono>

namespace quv::site::transport {

namespace {

using namespace std::chrono_literals;

util::http::Method to_http(Method method)
{
    switch (method) {
    case Method::Get:
        return util::http::Method::Get;
    case Method::Post:
        return util::http::Method::Post;
    case Method::Delete:
        return util::http::Method::Delete;
    }
    // Only a value outside the enumeration gets here, as every enumerator returns above.
    return util::http::Method::Get;
}

// A header value with anything but visible ASCII or tab is dropped rather
// than passed on half-understood.
bool is_plain_value(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
    });
}

} // namespace

Result<Http> Http::create(std::optional<std::filesystem::path> ca_file)
{
    util::http::ClientSettings settings {
        .user_agent = std::string(user_agent),
        .connect_timeout = 6s,
        .total_timeout = 60s,
        .low_speed = util::http::stall_limit,
        .body_cap = max_body_bytes,
        .ca_file = std::move(ca_file),
    };
    auto client = QUV_TRY(util::http::Client::create(std::move(settings)));
    return Http(std::move(client));
}

tl::expected<Response, Failure> Http::send(const Request& request)
{
    util::http::Request outgoing { .method = to_http(request.method), .url = request.url };
    // Appended one by one, so the caller's order and repeated names survive.
    for (const auto& header : request.headers)
        outgoing.headers.push_back({ header.name, header.value });
    if (request.body)
        outgoing.body = *request.body;

    auto answer = m_client.send(outgoing);
    // The client's error is narrowed to whether it timed out; its text goes no further.
    if (!answer)
        return tl::unexpected(Failure { answer.error().timed_out() ? TimedOut::Yes : TimedOut::No });

    Response response { .status = static_cast<std::uint16_t>(answer->status),
        .body = std::move(answer->body) };
    // Dropping a header leaves the rest of the answer intact. An empty value is kept, since
    // `all_of` holds for an empty range.
    for (auto& header : answer->headers) {
        if (is_plain_value(header.value))
            response.headers.push_back({ std::move(header.name), std::move(header.value) });
    }
    return response;
}

} // namespace quv::site::transport
