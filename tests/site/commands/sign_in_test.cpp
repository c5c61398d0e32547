/*
 * Runs the account commands against a scripted transport and checks both ends: the JSON handed to
 * the caller and the requests that were sent. A test queues its replies in the order the requests
 * will arrive, issues the command through call, then compares the answer, the recorded bodies and
 * the event sequence. Transport, session and event log belong to the fixture, so counts keep
 * growing within one test. Refusals decided without the network sit in one parameterised table,
 * where each row gets a fresh fixture and a count of zero requests is therefore conclusive.
 */
#include "commands_fixture.h"

namespace quv::site::commands {
namespace {

// 64 hex digits are accepted as a link token, both bare and inside a verify link; the table below
// shows "12" and "zz" being refused.
const std::string hex_token(64, 'c');

class SignIn : public CommandsTest {
protected:
    // The POST of a sign-in that sets the new session, then api/me.
    void script_sign_in(std::string post_body = "{}")
    {
        // Replies are used up in queue order, so the one that sets the cookie must come before the
        // one that answers api/me.
        transport.reply(200, std::move(post_body), set_cookie(token, 3600));
        transport.reply(200, ada);
    }
};

TEST_F(SignIn, login_sends_the_normalised_email_and_the_password_as_typed)
{
    script_sign_in();
    // The address is trimmed and lower-cased, while the spaces around the password are significant
    // and must survive. No locale is given, so "tr" is sent.
    auto answer = call("site_login", { { "email", "  Ada@Example.COM " }, { "password", "  pw  " } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    auto requests = transport.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].url, "https://quvskills.example/api/auth/login");
    EXPECT_EQ(requests[0].body, R"({"email":"ada@example.com","locale":"tr","password":"  pw  "})");
    EXPECT_EQ(requests[1].url, "https://quvskills.example/api/me");
    EXPECT_EQ(answer.value["user"]["name"], "Ada");
    // The session event has to precede the answer, so listeners already know the new user when the
    // caller continues.
    EXPECT_EQ(sequence(), (std::vector<std::string> { "site-session", "answer" }));
    EXPECT_EQ(last_event_payload()["user"]["email"], "ada@example.com");
}

TEST_F(SignIn, a_site_that_applied_the_sign_in_may_answer_without_json)
{
    // An empty body must not turn an applied sign-in into a bad response: the cookie and the
    // following api/me carry all that is needed.
    script_sign_in("");
    EXPECT_TRUE(call("site_login", { { "email", "ada@example.com" }, { "password", "pw" } }).ok);
    transport.reply(204);
    EXPECT_TRUE(call("site_forgot_password", { { "email", "ada@example.com" } }).ok);
}

TEST_F(SignIn, login_without_a_user_afterwards_is_unauthenticated)
{
    // A 200 from the login request is not enough. No cookie is set here and api/me reports nobody,
    // so the command must fail.
    transport.reply(200, "{}");
    transport.reply(200, nobody);
    auto answer = call("site_login", { { "email", "ada@example.com" }, { "password", "pw" } });
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } }));
}

TEST_F(SignIn, locale_is_en_only_for_exactly_en)
{
    // The comparison is case-sensitive and matches the whole string, so "en-US" falls back to "tr"
    // just as an empty or null locale does.
    const std::pair<json, std::string> cases[] = {
        { "en", "en" },
        { "EN", "tr" },
        { "en-US", "tr" },
        { "", "tr" },
        { nullptr, "tr" },
    };
    for (const auto& [locale, sent] : cases) {
        transport.reply(200, "{}");
        ASSERT_TRUE(call("site_forgot_password", { { "email", "a@b.co" }, { "locale", locale } }).ok);
        EXPECT_EQ(transport.last().body, R"({"email":"a@b.co","locale":")" + sent + R"("})") << locale.dump();
    }
}

// The error is the complete answer value: an object for a validation or session refusal, a plain
// string when the arguments cannot be read.
struct Refused {
    std::string_view command;
    json arguments;
    json error;
};

class LocalChecks : public SignIn, public ::testing::WithParamInterface<Refused> { };

TEST_P(LocalChecks, fail_before_any_request)
{
    const auto& refused = GetParam();
    auto answer = call(refused.command, refused.arguments);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, refused.error);
    EXPECT_EQ(transport.sent(), 0u);
    // A lone "answer" shows that a refused command raises no session event.
    EXPECT_EQ(sequence(), std::vector<std::string> { "answer" });
}

json validation_of(std::string_view code, std::string_view field)
{
    return json { { "code", code }, { "field", field }, { "kind", "validation" } };
}

// Rows with two faults pin the order of the checks: email before password at login, name before
// email at registration, link before password at reset. The lengths sit on the edges: 201
// characters are too long where 200 are sent, and a 14-character reset password is weak where 15
// are accepted. A missing key is reported as an argument error, unlike an empty password, which is
// "required".
INSTANTIATE_TEST_SUITE_P(SignIn, LocalChecks,
    ::testing::Values(Refused { "site_login", { { "email", "nope" }, { "password", "" } },
                          validation_of("email", "email") },
        Refused { "site_login", { { "email", "a@b.co" }, { "password", "" } },
            validation_of("required", "password") },
        Refused { "site_login", { { "email", "a@b.co" }, { "password", std::string(201, 'p') } },
            validation_of("too-long", "password") },
        Refused { "site_register", { { "name", "A" }, { "email", "nope" }, { "password", "" } },
            validation_of("too-short", "name") },
        Refused { "site_register",
            { { "name", "Ada" }, { "email", "adalovelace@example.com" }, { "password", "adalovelace" } },
            validation_of("zayif-sifre", "password") },
        Refused { "site_verify_email", { { "link", "https://quvskills.example/?verify=12" } },
            validation_of("baglanti-gecersiz", "token") },
        Refused { "site_reset_password", { { "link", "zz" }, { "password", "" } },
            validation_of("baglanti-gecersiz", "token") },
        Refused { "site_reset_password",
            { { "link", std::string(64, 'c') }, { "password", "fourteen chars" } },
            validation_of("zayif-sifre", "password") },
        Refused { "site_resend_verification", json::object(), json { { "kind", "unauthenticated" } } },
        Refused { "site_login", { { "email", "a@b.co" } },
            "invalid args `password` for command `site_login`: command site_login missing required key "
            "password" }));

TEST_F(SignIn, a_password_of_200_bytes_is_sent)
{
    script_sign_in();
    // 200 is the last accepted length. Login has no strength rule of its own, which is why "pw"
    // passes in other tests.
    ASSERT_TRUE(call("site_login", { { "email", "a@b.co" }, { "password", std::string(200, 'p') } }).ok);
    EXPECT_EQ(transport.requests()[0].body,
        R"({"email":"a@b.co","locale":"tr","password":")" + std::string(200, 'p') + R"("})");
}

TEST_F(SignIn, register_refusals_name_their_field)
{
    // The status picks the kind, 409 giving a conflict and 400 a validation error, while the code
    // picks the field: "ayrilmis" and "icerik" both point at the name.
    const std::tuple<int, std::string, json> cases[] = {
        { 409, "kayitli", json { { "code", "kayitli" }, { "field", "email" }, { "kind", "conflict" } } },
        { 400, "ayrilmis", validation_of("ayrilmis", "name") },
        { 400, "icerik", validation_of("icerik", "name") },
        { 400, "zayif-sifre", validation_of("zayif-sifre", "password") },
    };
    for (const auto& [status, code, error] : cases) {
        transport.reply(static_cast<std::uint16_t>(status), R"({"error":")" + code + R"("})");
        auto answer = call("site_register",
            { { "name", " Ada " }, { "email", "ada@example.com" }, { "password", "correct horse battery" },
                { "locale", "en" } });
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, error) << code;
    }
    // All four calls pass the same arguments, so checking the last body is enough. The name is
    // trimmed and the spaces inside the password stay.
    EXPECT_EQ(transport.last().body,
        R"({"email":"ada@example.com","locale":"en","name":"Ada","password":"correct horse battery"})");
}

TEST_F(SignIn, logout_outcomes)
{
    // Without a session there is nothing to revoke, so the sign-out counts as confirmed and no
    // request is made.
    auto answer = call("site_logout");
    EXPECT_EQ(answer.value, json({ { "serverConfirmed", true } }));
    EXPECT_EQ(transport.sent(), 0u);

    sign_in();
    // The local session must go even when the site cannot be reached; serverConfirmed only tells
    // whether the site took part.
    transport.go_offline();
    answer = call("site_logout");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, json({ { "serverConfirmed", false } }));
    EXPECT_FALSE(state->client->status().signed_in);
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/auth/logout");
    EXPECT_EQ(transport.last().body, std::nullopt);

    // A 401 means the site no longer accepts the session, which is as good as a revocation. A 500
    // leaves that open and gives false, yet still signs out locally.
    sign_in();
    transport.reply(401, "{}");
    EXPECT_EQ(call("site_logout").value, json({ { "serverConfirmed", true } }));
    sign_in();
    transport.reply(204, "");
    EXPECT_EQ(call("site_logout").value, json({ { "serverConfirmed", true } }));
    sign_in();
    transport.reply(500, "");
    EXPECT_EQ(call("site_logout").value, json({ { "serverConfirmed", false } }));
    EXPECT_FALSE(state->client->status().signed_in);
}

TEST_F(SignIn, verify_while_signed_out_answers_a_snapshot_without_user)
{
    // Unlike login, a verification may end with nobody signed in: the link can be opened without a
    // session, so a null user is still a success.
    transport.reply(200, "{}");
    transport.reply(200, nobody);
    auto answer = call(
        "site_verify_email", { { "link", "https://quvskills.example/verify.html?verify=" + hex_token } });
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value["user"], nullptr);
    EXPECT_EQ(transport.requests()[0].body, R"({"token":")" + hex_token + R"("})");
}

TEST_F(SignIn, reset_sends_a_long_enough_password_of_one_character)
{
    transport.reply(200, "");
    // The link argument may be the bare token. Fifteen equal characters pass, so length is checked
    // here and variety is not.
    auto answer
        = call("site_reset_password", { { "link", hex_token }, { "password", std::string(15, 'x') } });
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(transport.last().body, R"({"password":"xxxxxxxxxxxxxxx","token":")" + hex_token + R"("})");
}

TEST_F(SignIn, resend_with_a_session_posts_the_locale)
{
    sign_in();
    transport.reply(200, "{}");
    // The body holds nothing but the locale, so the account has to come from the session; that is
    // why the signed-out call in the table is refused locally.
    auto answer = call("site_resend_verification", { { "locale", "en" } });
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(transport.last().body, R"({"locale":"en"})");
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/auth/send-verification");
}

} // namespace
} // namespace quv::site::commands
