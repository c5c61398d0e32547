#pragma once

// What goes into and comes out of one HTTP exchange of `util::http::Client`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result/result.h"

namespace quv::util::http {

enum class Method {
    Get,
    Post,
    Delete,
};

struct Header {
    std::string name;
    std::string value;
};

using Headers = std::vector<Header>;

// First value of a header, names compared without regard to ASCII case.
[[nodiscard]] std::optional<std::string_view> find_header(const Headers& headers, std::string_view name);

struct Request {
    Method method { Method::Get };
    std::string url;
    // Sent in this order after the client's own user agent; a header named
    // here replaces the one libcurl would add by itself.
    Headers headers;
    // Sent with Post and Delete (an empty Post still says Content-Length 0).
    std::string body;
};

// The status line and headers of the final answer. Interim 1xx answers (100
// Continue, 103 Early Hints) never show up here.
struct Head {
    int status { 0 };
    // In arrival order, names lower-cased, values without surrounding blanks.
    Headers headers;
    // The announced Content-Length, when the answer gave a valid one.
    std::optional<std::uint64_t> content_length;

    [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const
    {
        return find_header(headers, name);
    }
};

struct Response : Head {
    // Empty when the body went to a `BodySink`.
    std::string body;
    // The answer had more bytes than the client's body cap; `body` (or the
    // sink) got exactly the first cap bytes and the rest was never read.
    bool truncated { false };
    // Where a 3xx answer points, resolved against the request URL. Redirects
    // are never followed by the client; a caller that follows one does so by
    // hand, after checking the target.
    std::optional<std::string> redirect_url;
};

enum class FailureKind {
    // Connect, whole-request or idle time-out.
    Timeout,
    // The answer came slower than the client's low-speed limit.
    Stalled,
    // No answer: refused or reset connection, DNS or TLS failure, malformed
    // URL, or a body cut short by the peer.
    Offline,
    // The `BodySink` refused the head or a piece of the body; the message is
    // the sink's own text.
    Stopped,
    // The client's stop was requested (the process is quitting): the
    // transfer was cut or never started.
    Cancelled,
};

struct Failure {
    FailureKind kind;
    std::string message;

    [[nodiscard]] bool timed_out() const { return kind == FailureKind::Timeout || kind == FailureKind::Stalled; }
};

template<typename T> using HttpResult = Result<T, Failure>;

// Receives a streamed answer. The head arrives once, before any body piece;
// an error from either call ends the transfer as a `Stopped` failure
// carrying that error's text.
class BodySink {
public:
    virtual ~BodySink() = default;
    [[nodiscard]] virtual Status accept_head(const Head&) { return {}; }
    [[nodiscard]] virtual Status accept(std::string_view piece) = 0;
};

} // namespace quv::util::http
