/*
 * Email, link and password checks run first, and a failed one returns through QUV_TRY before a
 * request is sent. Most operations hand their body to send_applied, some with a table that ties a
 * refusal code to an argument. Login and registration finish with the client's signed_in,
 * verification with its me, while the mail requests and the reset return the status alone. Logout
 * differs: it keeps the outcome of its request as a value, because local cleanup has to follow
 * either way.
 */
#include "site/commands/sign_in.h"

#include "site/client/checks.h"
#include "site/commands/applied.h"
#include "site/commands/frame.h"
#include "util/text/utf8.h"

#include <array>

namespace quv::site::commands {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;
using transport::Method;

// Counts bytes, while the minimum below counts code points. Fifteen four-byte characters make 60
// bytes and pass both limits; 70 three-byte characters make 210 bytes and are too long.
constexpr std::size_t max_password_bytes = 200;
constexpr std::size_t min_reset_password_characters = 15;

constexpr std::array<CodeField, 4> register_table = { {
    { "zayif-sifre", "password" },
    { "icerik", "name" },
    { "ayrilmis", "name" },
    { "kayitli", "email" },
} };
constexpr std::array<CodeField, 1> verify_table = { { { "baglanti-gecersiz", "token" } } };
constexpr std::array<CodeField, 2> reset_table = { {
    { "zayif-sifre", "password" },
    { "baglanti-gecersiz", "token" },
} };

// Applies no minimum length, unlike reset_password: a 14-character password goes to the site,
// which decides whether it matches.
SiteResult<void> check_sign_in_password(std::string_view password)
{
    if (password.empty())
        return fail(SiteError::invalid("required", "password"));
    if (password.size() > max_password_bytes)
        return fail(SiteError::invalid("too-long", "password"));
    return {};
}

} // namespace

SiteResult<models::Me> login(SiteClient& client, std::string_view email, std::string_view password,
    const std::optional<std::string>& locale)
{
    auto address = QUV_TRY(client::email(email));
    QUV_TRY(check_sign_in_password(password));
    nlohmann::json body
        = { { "email", address }, { "locale", site_locale(locale) }, { "password", std::string(password) } };
    QUV_TRY(send_applied(client, Method::Post, "api/auth/login", body));
    return client.signed_in();
}

SiteResult<models::Me> register_account(SiteClient& client, std::string_view name, std::string_view email,
    std::string_view password, const std::optional<std::string>& locale)
{
    auto trimmed = QUV_TRY(client::text(name, 2, 40, "name"));
    auto address = QUV_TRY(client::email(email));
    // Runs after the e-mail check because it takes the checked address as well as the password.
    QUV_TRY(client::new_password(password, address, "password"));
    nlohmann::json body = { { "email", address }, { "locale", site_locale(locale) }, { "name", trimmed },
        { "password", std::string(password) } };
    QUV_TRY(send_applied(client, Method::Post, "api/auth/signup", body, register_table));
    return client.signed_in();
}

util::json::Ordered LogoutResult::to_value() const
{
    return util::json::Ordered { { "serverConfirmed", server_confirmed } };
}

LogoutResult logout(SiteClient& client)
{
    // Read before the request, since the drop below is tied to this token and not to whichever one
    // the client holds by then.
    auto sent = client.token();
    // With no session there is nothing to end, so this counts as confirmed without a request.
    if (!sent)
        return { .server_confirmed = true };
    // Not wrapped in QUV_TRY: an early return on a failed request would skip the drop below.
    auto answer = client.request(Method::Post, "api/auth/logout", std::nullopt, client::default_body_cap)
                      .and_then(applied_answer);
    client.drop_if_token(*sent);
    // The error is read only when there is no value. Any failure other than Unauthenticated gives
    // false.
    return { .server_confirmed = answer.has_value() || answer.error().kind == Kind::Unauthenticated };
}

SiteResult<models::Me> verify_email(SiteClient& client, std::string_view link)
{
    auto token = QUV_TRY(client::mail_token(link, "verify"));
    QUV_TRY(send_applied(
        client, Method::Post, "api/auth/verify", nlohmann::json { { "token", token } }, verify_table));
    return client.me();
}

SiteResult<void> resend_verification(SiteClient& client, const std::optional<std::string>& locale)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return send_applied(client, Method::Post, "api/auth/send-verification",
        nlohmann::json { { "locale", site_locale(locale) } });
}

SiteResult<void> forgot_password(
    SiteClient& client, std::string_view email, const std::optional<std::string>& locale)
{
    auto address = QUV_TRY(client::email(email));
    return send_applied(client, Method::Post, "api/auth/forgot",
        nlohmann::json { { "email", address }, { "locale", site_locale(locale) } });
}

SiteResult<void> reset_password(SiteClient& client, std::string_view link, std::string_view password)
{
    auto token = QUV_TRY(client::mail_token(link, "reset"));
    // Fails with the code that reset_table also lists for the password, so 14 characters are
    // refused here under the same code the table expects from the site.
    if (util::text::code_point_count(password) < min_reset_password_characters)
        return fail(SiteError::invalid("zayif-sifre", "password"));
    if (password.size() > max_password_bytes)
        return fail(SiteError::invalid("too-long", "password"));
    return send_applied(client, Method::Post, "api/auth/reset",
        nlohmann::json { { "password", std::string(password) }, { "token", token } }, reset_table);
}

} // namespace quv::site::commands
