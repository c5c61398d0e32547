/*
 * Reads "set-cookie" values into one of three effects: leave the session alone, clear it or store
 * a token. The name is checked first, then the lifetime, then the token's form. Folding a whole
 * answer's headers through the same reading tells which token the answer leaves behind.
 */
#include "site/client/session_cookie.h"

#include "site/client/stored.h"
#include "site/models/decimal.h"
#include "util/text/unicode.h"

#include <fmt/format.h>

namespace quv::site::client {

namespace {

bool is_max_age(std::string_view name)
{
    constexpr std::string_view wanted = "max-age";
    // Equal lengths keep `wanted[i]` in range below.
    if (name.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != wanted[i])
            return false;
    }
    return true;
}

// The first Max-Age attribute decides; one that does not read counts as
// absent, and later ones are not looked at.
std::optional<std::int64_t> max_age(std::string_view attributes)
{
    while (!attributes.empty()) {
        auto semicolon = attributes.find(';');
        auto piece = util::text::trim(attributes.substr(0, semicolon));
        // npos + 1 wraps to 0, so without this case the last attribute would be read again without
        // end.
        attributes
            = semicolon == std::string_view::npos ? std::string_view {} : attributes.substr(semicolon + 1);
        auto equals = piece.find('=');
        // Flags such as "Secure" carry no value.
        if (equals == std::string_view::npos)
            continue;
        if (is_max_age(piece.substr(0, equals)))
            return models::parse_decimal(piece.substr(equals + 1));
    }
    return std::nullopt;
}

} // namespace

CookieEffect session_cookie_effect(std::string_view set_cookie)
{
    auto semicolon = set_cookie.find(';');
    auto pair = util::text::trim(set_cookie.substr(0, semicolon));
    auto equals = pair.find('=');
    if (equals == std::string_view::npos || pair.substr(0, equals) != session_cookie_name)
        return std::monostate {};
    auto value = pair.substr(equals + 1);

    std::optional<std::int64_t> age;
    // The same wrap would make the cookie's own pair pass for an attribute.
    if (semicolon != std::string_view::npos)
        age = max_age(set_cookie.substr(semicolon + 1));

    // Clearing is decided before the token's form, so "quv_session=gone; Max-Age=0" signs out
    // although "gone" is no token.
    if (value.empty() || (age && *age < 1))
        return ClearSession {};
    if (!is_session_token(value))
        return std::monostate {};
    // An age that gets here is at least 1, so the cast to unsigned cannot wrap.
    return StoreSession {
        .token = std::string(value),
        .lifetime_seconds = age ? static_cast<std::uint64_t>(*age) : default_session_lifetime,
    };
}

std::optional<std::string> token_set_by(const transport::Headers& headers)
{
    // Later headers override earlier ones: a store followed by a clear leaves none, while an
    // unusable cookie changes nothing.
    std::optional<std::string> token;
    for (const auto& header : headers) {
        // The comparison is case-sensitive, so header names must arrive in lower case.
        if (header.name != "set-cookie")
            continue;
        auto effect = session_cookie_effect(header.value);
        if (std::holds_alternative<ClearSession>(effect))
            token.reset();
        else if (auto* store = std::get_if<StoreSession>(&effect))
            token = store->token;
    }
    return token;
}

std::string window_session_cookie(std::string_view token)
{
    return fmt::format("{}={}; Path=/; Secure; HttpOnly; SameSite=Lax", session_cookie_name, token);
}

} // namespace quv::site::client
