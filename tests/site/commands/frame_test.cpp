/*
 * Checks what surrounds a command's own work: whether a change of session is announced, and in
 * which order. A call that changes the session puts "site-session" in the outbox before its
 * answer, and one that leaves it alone puts only the answer there. sequence() reads that order
 * back, and the rule is tried on success, on a refusal by the site and on an exception. The
 * credits answer and the choice of locale are checked here as well.
 */
#include "commands_fixture.h"

#include "site/commands/frame.h"

#include <stdexcept>

namespace quv::site::commands {
namespace {

// Serves both as the answer of site_session and as the payload of the event, so the two must keep
// the same shape.
const json signed_out = { { "signedIn", false }, { "user", nullptr }, { "protected", true } };

class Frame : public CommandsTest { };

TEST_F(Frame, session_answers_the_status_without_a_request)
{
    auto answer = call("site_session");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, signed_out);
    EXPECT_EQ(transport.sent(), 0u);
    EXPECT_EQ(sequence(), std::vector<std::string> { "answer" });
}

// A null user is no news when there was no session to lose, so no event precedes the answer.
TEST_F(Frame, me_without_a_session_sends_no_cookie_and_emits_nothing)
{
    transport.reply(200, nobody);
    auto answer = call("site_me");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value["user"], nullptr);
    EXPECT_EQ(answer.value.begin().key(), "user");
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/me");
    EXPECT_EQ(cookie_header(), "");
    EXPECT_EQ(sequence(), std::vector<std::string> { "answer" });
}

// A 200 with no user, sent in reply to a stored token, means the site no longer knows that token.
// The cookie check reads the request already sent, so it still finds the token after the session
// and its file are gone.
TEST_F(Frame, me_with_a_forgotten_token_drops_the_session_and_says_so_first)
{
    sign_in();
    transport.reply(200, nobody);
    auto answer = call("site_me");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(cookie_header(), "quv_session=" + token);
    EXPECT_EQ(sequence(), (std::vector<std::string> { "site-session", "answer" }));
    EXPECT_EQ(last_event_payload(), signed_out);
    EXPECT_FALSE(std::filesystem::exists(state->client->session_file()));
}

// The session has to be compared on the error path too, or a 401 would end it without the page
// being told.
TEST_F(Frame, a_failed_body_that_ended_the_session_still_reports_it)
{
    sign_in();
    transport.reply(401, R"({"error":"oturum"})");
    auto answer = call("site_me");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(sequence(), (std::vector<std::string> { "site-session", "answer" }));
}

TEST_F(Frame, me_that_keeps_the_same_user_emits_nothing)
{
    sign_in();
    transport.reply(200, ada);
    transport.reply(200, ada);
    ASSERT_TRUE(call("site_me").ok);
    ASSERT_TRUE(call("site_me").ok);
    // The first call announces the user it learned; the second brings the same user, so its answer
    // stands alone.
    EXPECT_EQ(sequence(), (std::vector<std::string> { "site-session", "answer", "answer" }));
}

TEST_F(Frame, credits_signed_out_is_unauthenticated)
{
    // The site answers 200 here; it is the missing user that the command turns into an error.
    transport.reply(200, nobody);
    auto answer = call("site_credits");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(cookie_header(), "");
}

TEST_F(Frame, credits_total_wallet_and_monthly)
{
    sign_in();
    transport.reply(200, ada);
    auto answer = call("site_credits");
    ASSERT_TRUE(answer.ok);
    // The total is monthly plus wallet, 100 + 25 = 125, and a single request supplies every field.
    EXPECT_EQ(answer.value.dump(),
        R"({"plan":null,"monthly":100,"wallet":25,"freeLeft":0,"total":125,"subscription":null})");
    EXPECT_EQ(transport.sent(), 1u);
}

// Changes the session and then fails in a way no operation expects.
class FaultyTransport final : public transport::Transport {
public:
    explicit FaultyTransport(std::function<void()> before)
        : m_before(std::move(before))
    {
    }
    tl::expected<transport::Response, transport::Failure> send(const transport::Request&) override
    {
        // The callback runs first, so its change to the session is in place when the exception
        // leaves. Throwing, instead of returning a Failure, skips the handling of ordinary
        // transport errors.
        m_before();
        throw std::runtime_error("worker lost");
    }

private:
    std::function<void()> m_before;
};

TEST_F(Frame, a_fault_in_the_body_answers_task_and_still_reports_the_session_it_changed)
{
    // The transport is built before the client that owns it, so the callback captures this pointer
    // by reference and finds it filled in by the time of the first send. A shared_ptr in its place
    // would make the client own itself through its transport.
    client::SiteClient* raw = nullptr;
    auto faulty = std::make_shared<client::SiteClient>(
        std::make_unique<FaultyTransport>([&] { raw->store_token(token, 60); }), base, folder.path(), keys);
    raw = faulty.get();
    state->client = faulty;
    auto answer = call("site_me");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value["kind"], "internal");
    EXPECT_EQ(answer.value["code"], "task");
    EXPECT_EQ(answer.value["message"], "The background task of site_me failed: worker lost");
    EXPECT_TRUE(faulty->status().signed_in);
    EXPECT_EQ(sequence(), (std::vector<std::string> { "site-session", "answer" }));
    EXPECT_EQ(last_event_payload()["signedIn"], true);
}

// Same fault, but the callback does nothing: the error answer alone is not a reason to announce a
// session.
TEST_F(Frame, a_fault_that_left_the_session_alone_emits_nothing)
{
    state->client = std::make_shared<client::SiteClient>(
        std::make_unique<FaultyTransport>([] { }), base, folder.path(), keys);
    auto answer = call("site_me");
    EXPECT_EQ(answer.value["code"], "task");
    EXPECT_EQ(sequence(), std::vector<std::string> { "answer" });
}

TEST(SiteLocale, only_exactly_en_is_english)
{
    // The match is exact and case-sensitive. Regional forms such as "en-GB", an empty string and a
    // missing locale all fall back to "tr".
    const std::pair<std::optional<std::string>, std::string_view> cases[] = {
        { "en", "en" },
        { "EN", "tr" },
        { "en-GB", "tr" },
        { "en-US", "tr" },
        { "", "tr" },
        { "de", "tr" },
        { std::nullopt, "tr" },
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(site_locale(locale), expected) << locale.value_or("(none)");
}

} // namespace
} // namespace quv::site::commands
