/*
 * Follows a session cookie through the site client, the real HTTP transport and a fake site. The
 * tests put a token into the client with adopt_token, call me() and then look at both ends: the
 * client's token, user and session file, and the Cookie header the site received. The site's
 * answer decides whether the client keeps, replaces or drops its token.
 */
#include "fakes/site/fake_site.h"
#include "fakes/site/memory_key_store.h"
#include "site/client/site_client.h"
#include "site/transport/http/http.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace quv::site::client {
namespace {

using error::Kind;

// The site client over the real transport against the loopback site: the
// session cookie is sent, renewed, rotated and cleared end to end.
class SiteOverHttp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This makes the token known to the site alone. The client has none until a test adopts
        // it, which the signed-out test relies on.
        m_site.add_session(m_token, { { "id", "u1" }, { "name", "Ada" }, { "email", "ada@example.com" } });
        m_site.start();
        auto http = transport::Http::create(m_site.ca_file());
        ASSERT_TRUE(http.has_value()) << http.error();
        m_client = std::make_unique<SiteClient>(
            std::make_unique<transport::Http>(std::move(*http)), m_site.base_url(), m_folder.path(), m_keys);
    }

    const std::string m_token = std::string(64, 'c');
    // The order of these members matters: the site is built with the folder's path, and the
    // client, declared last, is destroyed before the site and folder it works with.
    quv::testing::TempFolder m_folder;
    fakes::FakeSite m_site { m_folder.path() };
    std::shared_ptr<fakes::MemoryKeyStore> m_keys = std::make_shared<fakes::MemoryKeyStore>();
    std::unique_ptr<SiteClient> m_client;
};

TEST_F(SiteOverHttp, me_reads_the_user_and_renews_the_cookie)
{
    ASSERT_TRUE(m_client->adopt_token(m_token).has_value());
    auto me = m_client->me();
    ASSERT_TRUE(me.has_value()) << me.error().to_json().dump();
    EXPECT_EQ(me->user->name, "Ada");
    EXPECT_EQ(m_client->status().user->name, "Ada");
    // The count covers adopt_token and the me() call that learned the user, since the token is
    // adopted without one.
    EXPECT_EQ(m_client->change_count(), 2u);
    auto sent = m_site.server().requests().back();
    EXPECT_EQ(sent.header("Cookie"), "quv_session=" + m_token);
    EXPECT_EQ(sent.header("Accept"), "application/json");
}

TEST_F(SiteOverHttp, a_session_the_site_ended_is_cleared)
{
    ASSERT_TRUE(m_client->adopt_token(m_token).has_value());
    m_site.end_session(m_token);
    auto me = m_client->me();
    // An ended session is a normal answer with no user, not an error. The stored copy must go as
    // well as the token in memory, or a later start could pick up the dead session again.
    ASSERT_TRUE(me.has_value());
    EXPECT_EQ(me->user, std::nullopt);
    EXPECT_EQ(m_client->token(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(m_client->session_file()));
}

TEST_F(SiteOverHttp, a_rotated_token_keeps_its_user)
{
    ASSERT_TRUE(m_client->adopt_token(m_token).has_value());
    const std::string next(64, 'd');
    m_site.rotate_on_next_me(m_token, next);
    ASSERT_TRUE(m_client->me().has_value());
    EXPECT_EQ(m_client->token(), next);
    EXPECT_EQ(m_client->status().user->name, "Ada");
    // The me() call above went out before the client knew the new token, so a further request is
    // needed to see it in the Cookie header.
    ASSERT_TRUE(m_client->signed_in().has_value());
    EXPECT_EQ(m_site.server().requests().back().header("Cookie"), "quv_session=" + next);
}

TEST_F(SiteOverHttp, signed_out_me_sends_no_cookie)
{
    // The site is still asked when there is no token, and the request then carries no cookie.
    // Reading the last request depends on that.
    auto me = m_client->signed_in();
    ASSERT_FALSE(me.has_value());
    EXPECT_EQ(me.error().kind, Kind::Unauthenticated);
    EXPECT_EQ(m_site.server().requests().back().header("Cookie"), "");
}

} // namespace
} // namespace quv::site::client
