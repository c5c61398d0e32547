#pragma once

// The "quv_session" cookie: how a "set-cookie" header of the site changes
// the session, and the cookie the web flow window is given.

#include "site/transport/message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quv::site::client {

inline constexpr std::string_view session_cookie_name = "quv_session";
// Thirty days, for a token that comes without a usable Max-Age.
inline constexpr std::uint64_t default_session_lifetime = 2'592'000;

struct ClearSession {
    bool operator==(const ClearSession&) const = default;
};
struct StoreSession {
    std::string token;
    std::uint64_t lifetime_seconds = default_session_lifetime;

    bool operator==(const StoreSession&) const = default;
};
// A header that is not a usable "quv_session" cookie leaves the session alone.
using CookieEffect = std::variant<std::monostate, ClearSession, StoreSession>;

// What one "set-cookie" value does to the session: an empty value or a
// Max-Age below 1 signs out, a well-formed token is kept; only Max-Age is
// read among the attributes.
CookieEffect session_cookie_effect(std::string_view set_cookie);

// The token that an answer's cookies leave in place, when they set one.
std::optional<std::string> token_set_by(const transport::Headers& headers);

// The session cookie for the web flow window, as a "set-cookie" value
// without a Domain attribute: a host-only cookie reaches the site's own host
// and none of its subdomains. Parse it against the site's base URL.
std::string window_session_cookie(std::string_view token);

} // namespace quv::site::client
