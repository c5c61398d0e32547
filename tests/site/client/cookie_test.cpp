/*
 * Pins down how one Set-Cookie line changes the session, which token a whole header list ends up
 * setting, and the exact text of the cookie made for a window. session_cookie_effect gives one of
 * three results: std::monostate for a line that is ignored, ClearSession, or StoreSession with the
 * token and its lifetime. token_set_by is checked over several lines, where a later one overrides
 * an earlier one.
 */
#include "site/client/session_cookie.h"

#include <gtest/gtest.h>

namespace quv::site::client {
namespace {

// Exactly 64 lower-case characters, the shape the table accepts: 63 or 65 characters, upper case
// or quotes make the whole line count for nothing.
const std::string token(64, 'a');
const std::string other(64, 'b');

struct CookieCase {
    std::string name;
    std::string set_cookie;
    CookieEffect expected;
};

// googletest finds this through argument-dependent lookup, so a failing row prints its cookie line
// instead of the raw bytes of the struct.
void PrintTo(const CookieCase& row, std::ostream* out)
{
    *out << row.set_cookie;
}

class CookieEffectTable : public ::testing::TestWithParam<CookieCase> { };

TEST_P(CookieEffectTable, reads_the_session_cookie)
{
    EXPECT_EQ(session_cookie_effect(GetParam().set_cookie), GetParam().expected);
}

// The lambda at the end turns each row's name into part of a test name, so names must be unique
// and hold letters, digits and underscores only. Just the first Max-Age is looked at: "x" followed
// by 0 gives default_session_lifetime, not a cleared session.
INSTANTIATE_TEST_SUITE_P(Cookies, CookieEffectTable,
    ::testing::Values(
        CookieCase { "empty_value_wins_over_max_age", "quv_session=; Max-Age=3600", ClearSession {} },
        CookieCase { "max_age_zero", "quv_session=" + token + "; Max-Age=0", ClearSession {} },
        CookieCase { "max_age_negative", "quv_session=" + token + "; Max-Age=-5", ClearSession {} },
        CookieCase { "max_age_sets_lifetime", "quv_session=" + token + "; Path=/; Max-Age=600",
            StoreSession { token, 600 } },
        CookieCase { "first_max_age_counts", "quv_session=" + token + "; max-age=600; Max-Age=0",
            StoreSession { token, 600 } },
        CookieCase { "unreadable_max_age_is_absent", "quv_session=" + token + "; Max-Age=soon",
            StoreSession { token, default_session_lifetime } },
        CookieCase { "unreadable_first_max_age_hides_later",
            "quv_session=" + token + "; Max-Age=x; Max-Age=0",
            StoreSession { token, default_session_lifetime } },
        CookieCase { "expires_is_not_read",
            "quv_session=" + token + "; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
            StoreSession { token, default_session_lifetime } },
        CookieCase {
            "plus_sign_max_age", "quv_session=" + token + ";Max-Age=+60", StoreSession { token, 60 } },
        CookieCase { "name_with_space_before_equals_of_max_age", "quv_session=" + token + "; Max-Age =0",
            StoreSession { token, default_session_lifetime } },
        CookieCase { "no_attributes", " quv_session=" + token + " ",
            StoreSession { token, default_session_lifetime } },
        CookieCase { "upper_case_token", "quv_session=" + std::string(64, 'A'), std::monostate {} },
        CookieCase { "short_token", "quv_session=" + std::string(63, 'a'), std::monostate {} },
        CookieCase { "long_token", "quv_session=" + std::string(65, 'a'), std::monostate {} },
        CookieCase { "quoted_token", "quv_session=\"" + token + "\"", std::monostate {} },
        CookieCase { "name_in_other_case", "QUV_SESSION=" + token, std::monostate {} },
        CookieCase { "space_before_equals", "quv_session =" + token, std::monostate {} },
        CookieCase { "no_equals", "quv_session", std::monostate {} },
        CookieCase { "other_cookie", "theme=dark; Max-Age=0", std::monostate {} }),
    [](const auto& info) { return info.param.name; });

TEST(TokenSetBy, follows_the_cookies_in_order)
{
    transport::Headers headers { { "set-cookie", "quv_session=" + token },
        { "set-cookie", "quv_session=" + other } };
    EXPECT_EQ(token_set_by(headers), other);
    // A clearing line after two valid tokens leaves no token; the result does not fall back to an
    // earlier one.
    headers.push_back({ "set-cookie", "quv_session=; Max-Age=0" });
    EXPECT_EQ(token_set_by(headers), std::nullopt);
    // The value is valid, but "cookie" is a request header's name, so it sets nothing.
    EXPECT_EQ(token_set_by({ { "cookie", "quv_session=" + token } }), std::nullopt);
}

TEST(WindowSessionCookie, is_host_only)
{
    auto cookie = window_session_cookie(token);
    EXPECT_EQ(cookie, "quv_session=" + token + "; Path=/; Secure; HttpOnly; SameSite=Lax");
    // Without a Domain attribute the cookie goes back to the exact host only, not to its
    // subdomains.
    EXPECT_EQ(cookie.find("Domain"), std::string::npos);
}

} // namespace
} // namespace quv::site::client
