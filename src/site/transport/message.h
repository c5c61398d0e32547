#pragma once

// The request and answer that travel between the site client and its
// transport. Bodies are byte strings held in std::string.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::transport {

enum class Method : std::uint8_t { Get, Post, Delete };

std::string_view method_name(Method method);

struct Header {
    std::string name;
    std::string value;

    bool operator==(const Header&) const = default;
};

using Headers = std::vector<Header>;

struct Request {
    Method method = Method::Get;
    std::string url;
    // Sent in this order; a name may repeat.
    Headers headers;
    std::optional<std::string> body;
};

// An answer as the client sees it: header names in ASCII lower case, values
// limited to visible ASCII and tab, and the body cut at `max_body_bytes`.
struct Response {
    std::uint16_t status = 0;
    Headers headers;
    std::string body;
};

inline constexpr std::size_t max_body_bytes = 4 * 1024 * 1024;

enum class TimedOut : std::uint8_t { No, Yes };

// Why no answer arrived; the client only needs to tell a time-out from the
// rest.
struct Failure {
    TimedOut timed_out = TimedOut::No;
};

} // namespace quv::site::transport
