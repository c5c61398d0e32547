/*
 * Checks what the answer to me() does to the stored session. A user in the answer is kept with the
 * session and saved, and an answer without one signs out, but neither touches a session that
 * another sign-in put in place while the request was under way. change_count() tells whether a
 * step counted as a change: storing the first token makes it 1, learning the user makes it 2.
 * Answers are queued on m_transport before the call that uses them up, and the client's own copy
 * of the fake draws from the same queue.
 */
#include "client_fixture.h"

namespace quv::site::client {
namespace {

using error::Kind;

// The wallet sits beside the user, not inside it. The second answer has none and still has to
// decode.
const char* ada_answer = R"({"user":{"id":"u1","name":"Ada","email":"ada@example.com"},"wallet":3})";
const char* bob_answer = R"({"user":{"id":"u2","name":"Bob","email":"bob@example.com"}})";

// Runs a step of the test while a request is in flight, as another command
// would.
class InFlightTransport final : public transport::Transport {
public:
    InFlightTransport(fakes::FakeTransport inner, std::function<void()> during)
        : m_inner(std::move(inner))
        , m_during(std::move(during))
    {
    }

    tl::expected<transport::Response, transport::Failure> send(const transport::Request& request) override
    {
        // Runs once the client has handed over its request, with the old token in it, and before
        // it sees the answer. The hook calls back into the same client on the same thread, in the
        // middle of that client's me().
        if (m_during)
            m_during();
        return m_inner.send(request);
    }

private:
    fakes::FakeTransport m_inner;
    std::function<void()> m_during;
};

class Me : public ClientTest { };

TEST_F(Me, keeps_the_user_of_the_session)
{
    client().store_token(m_token, 3600);
    m_transport.reply(200, ada_answer);
    auto me = client().me();
    ASSERT_TRUE(me.has_value());
    EXPECT_EQ(me->credits.wallet, 3);
    // One change for the token and one for the user.
    EXPECT_EQ(client().change_count(), 2u);
    EXPECT_EQ(client().status().user->name, "Ada");
    // A second client over the same folder and key store has sent no request, so the name can only
    // come from the saved session.
    EXPECT_EQ(make_client()->status().user->name, "Ada");
    EXPECT_EQ(m_transport.last().url, "https://quvskills.example/api/me");
}

TEST_F(Me, the_same_user_changes_and_writes_nothing)
{
    client().store_token(m_token, 3600);
    m_transport.reply(200, ada_answer);
    m_transport.reply(200, ada_answer);
    ASSERT_TRUE(client().me().has_value());
    auto file = m_folder.path() / "site" / "session.bin";
    // A rewrite would bring the file back.
    std::filesystem::remove(file);
    ASSERT_TRUE(client().me().has_value());
    // Still the token and the first answer; the second answer brought the same user and added
    // nothing.
    EXPECT_EQ(client().change_count(), 2u);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Me, a_different_user_replaces_the_stored_one)
{
    client().store_token(m_token, 3600);
    m_transport.reply(200, ada_answer);
    m_transport.reply(200, bob_answer);
    ASSERT_TRUE(client().me().has_value());
    ASSERT_TRUE(client().me().has_value());
    EXPECT_EQ(client().status().user->name, "Bob");
    // The token, then Ada, then Bob: three changes.
    EXPECT_EQ(client().change_count(), 3u);
}

TEST_F(Me, no_user_while_signed_out_changes_nothing)
{
    // With no token sent there is no session to end, so a null user is a plain success here and
    // not an error.
    m_transport.reply(200, R"({"user":null})");
    auto me = client().me();
    ASSERT_TRUE(me.has_value());
    EXPECT_EQ(me->user, std::nullopt);
    EXPECT_EQ(client().change_count(), 0u);
}

TEST_F(Me, no_user_for_the_token_sent_signs_out)
{
    client().store_token(m_token, 3600);
    // A missing user means the same as a null one. The call itself succeeds, and the sign-out
    // shows only in the token and in the second change.
    m_transport.reply(200, "{}");
    ASSERT_TRUE(client().me().has_value());
    EXPECT_EQ(client().token(), std::nullopt);
    EXPECT_EQ(client().change_count(), 2u);
}

TEST_F(Me, a_user_without_a_session_is_not_stored)
{
    m_transport.reply(200, ada_answer);
    // The caller still gets the decoded answer; it just leaves no trace in the status, which stays
    // at its default.
    ASSERT_TRUE(client().me().has_value());
    EXPECT_EQ(client().status(), models::SessionStatus {});
    EXPECT_EQ(client().change_count(), 0u);
}

TEST_F(Me, a_sign_in_adopted_meanwhile_does_not_get_the_old_user)
{
    // The hook needs the client, and the client needs the transport that holds the hook, so the
    // pointer is filled in after construction. It must be set before the first request, as the
    // hook dereferences it.
    SiteClient* target = nullptr;
    SiteClient racing(std::make_unique<InFlightTransport>(m_transport,
                          [&] {
                              // The web sign-in window hands over another account's token.
                              ASSERT_TRUE(target->adopt_token(m_other).has_value());
                          }),
        base, m_folder.path(), m_keys);
    target = &racing;
    racing.store_token(m_token, 3600);
    m_transport.reply(200, ada_answer);
    auto me = racing.me();
    ASSERT_TRUE(me.has_value());
    EXPECT_EQ(me->user->name, "Ada");
    EXPECT_EQ(racing.token(), m_other);
    // Signed in without a user: Ada belongs to m_token, and attaching her to m_other would show
    // the wrong account. The count stays at 1, from store_token, so adopting a token adds no
    // change of its own.
    EXPECT_EQ(racing.status(), (models::SessionStatus { .signed_in = true }));
    EXPECT_EQ(racing.change_count(), 1u);
}

TEST_F(Me, no_user_after_a_sign_in_adopted_meanwhile_keeps_the_new_session)
{
    SiteClient* target = nullptr;
    SiteClient racing(std::make_unique<InFlightTransport>(
                          m_transport, [&] { ASSERT_TRUE(target->adopt_token(m_other).has_value()); }),
        base, m_folder.path(), m_keys);
    target = &racing;
    racing.store_token(m_token, 3600);
    // The null user speaks for m_token, which is no longer held. Signing out on it would throw
    // away the session adopted during the send.
    m_transport.reply(200, R"({"user":null})");
    ASSERT_TRUE(racing.me().has_value());
    EXPECT_EQ(racing.token(), m_other);
}

TEST_F(Me, a_token_rotated_by_the_answer_itself_gets_its_user)
{
    client().store_token(m_token, 3600);
    // The token changes during the request here too, but through the answer's own cookie, so the
    // user in that answer belongs to the new token and is kept.
    m_transport.reply(200, ada_answer, { { "set-cookie", "quv_session=" + m_other + "; Max-Age=600" } });
    ASSERT_TRUE(client().me().has_value());
    EXPECT_EQ(client().token(), m_other);
    EXPECT_EQ(client().status().user->name, "Ada");
}

TEST_F(Me, failures_come_back_unchanged)
{
    client().store_token(m_token, 3600);
    m_transport.go_offline();
    EXPECT_EQ(client().me().error().kind, Kind::Offline);
    // A body that fails to decode must not pass for one without a user, or the session would be
    // dropped. The token is therefore checked after both malformed bodies and before the 401,
    // which does end it.
    m_transport.reply(200, R"({"wallet":"5"})");
    EXPECT_EQ(client().me().error(), SiteError::bad_response(200));
    m_transport.reply(200, R"({"user":{"id":5}})");
    EXPECT_EQ(client().me().error(), SiteError::bad_response(200));
    EXPECT_EQ(client().token(), m_token);
    m_transport.reply(401, "");
    EXPECT_EQ(client().me().error().kind, Kind::Unauthenticated);
    EXPECT_EQ(client().token(), std::nullopt);
}

TEST_F(Me, signed_in_needs_a_user)
{
    client().store_token(m_token, 3600);
    m_transport.reply(200, ada_answer);
    ASSERT_TRUE(client().signed_in().has_value());
    m_transport.reply(200, R"({"user":null})");
    // me() takes the same answer as a success with an empty user; signed_in() turns it into an
    // error, so its callers can rely on a user being there.
    EXPECT_EQ(client().signed_in().error(), SiteError::of(Kind::Unauthenticated));
}

} // namespace
} // namespace quv::site::client
