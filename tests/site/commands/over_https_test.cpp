/*
 * Plays whole account and forum journeys in which every step builds on what the steps before left
 * behind: the session from a login, the id of a created topic, the votes already cast. The fakes
 * hold the site's side of that state, so later reads show whether earlier changes arrived. The
 * order of calls within a test therefore matters, and moving one can change the counts and lists
 * expected after it.
 */
#include "fakes/site/fake_site_auth.h"
#include "fakes/site/fake_site_topics.h"
#include "site/commands/bind.h"
#include "site/over_https_fixture.h"

namespace quv::site::commands {
namespace {

using json = nlohmann::ordered_json;

// The account commands over the real transport against the loopback site:
// the session arrives, is used and ends through the site's own cookies.
class OverHttps : public testing::SiteOverHttps {
protected:
    // The commands are connected signed out, so a test has to log in or register before it uses
    // the account.
    void SetUp() override
    {
        auth.add_account("ada@example.com", "correct horse battery",
            { { "id", "u1" }, { "name", "Ada" }, { "email", "ada@example.com" } });
        connect(bind_site_commands, SignedIn::no);
    }

    std::size_t session_events() const
    {
        std::size_t count = 0;
        // Adds one for each log entry that holds an event and skips other kinds of entry. The
        // event's name is not looked at, so any new event raised during a test would change the
        // counts.
        for (const auto& entry : outbox.log())
            count += std::holds_alternative<testing::RecordedEvent>(entry);
        return count;
    }

    // Both fakes attach to the `site` inherited from the base class, which C++ constructs before
    // these members.
    fakes::FakeSiteAuth auth { site };
    fakes::FakeSiteTopics forum { site };
};

TEST_F(OverHttps, sign_in_settings_and_sign_out)
{
    auto refused = call("site_login", { { "email", "ada@example.com" }, { "password", "wrong" } });
    EXPECT_FALSE(refused.ok);
    // A refused login leaves the session as it was, so no event may be raised.
    EXPECT_EQ(session_events(), 0u);

    // The address was registered in lower case without spaces; the leading space and the capitals
    // must not stop the login.
    auto login
        = call("site_login", { { "email", " ADA@example.com" }, { "password", "correct horse battery" } });
    ASSERT_TRUE(login.ok) << login.value.dump();
    EXPECT_EQ(login.value["user"]["name"], "Ada");
    EXPECT_EQ(session_events(), 1u);

    // Answered with an empty body: the change was made all the same.
    auto renamed
        = call("site_account_update", { { "action", { { "action", "locale" }, { "locale", "en" } } } });
    ASSERT_TRUE(renamed.ok) << renamed.value.dump();
    EXPECT_EQ(renamed.value["user"]["email"], "ada@example.com");
    EXPECT_TRUE(call("site_whop_disconnect").ok);
    EXPECT_EQ(call("site_developer").value, json({ { "status", "basvuru" } }));

    auto logout = call("site_logout");
    EXPECT_EQ(logout.value, json({ { "serverConfirmed", true } }));
    EXPECT_FALSE(state->client->status().signed_in);
    // One event comes from the login and one from the logout. The locale change and the disconnect
    // in between raise none.
    EXPECT_EQ(session_events(), 2u);
}

TEST_F(OverHttps, registration_signs_the_new_account_in)
{
    auto answer = call("site_register",
        { { "name", "Bob" }, { "email", "bob@example.com" }, { "password", "a long enough password" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value["user"]["name"], "Bob");
    EXPECT_TRUE(state->client->status().signed_in);
    // Registering the same address twice is a conflict tied to the email field, so a form can mark
    // the right input.
    auto again = call("site_register",
        { { "name", "Bob" }, { "email", "bob@example.com" }, { "password", "a long enough password" } });
    EXPECT_EQ(again.value, json({ { "code", "kayitli" }, { "field", "email" }, { "kind", "conflict" } }));
}

TEST_F(OverHttps, open_a_topic_comment_vote_and_solve_it)
{
    ASSERT_TRUE(
        call("site_login", { { "email", "ada@example.com" }, { "password", "correct horse battery" } }).ok);

    // The skill reference has outer spaces and capitals on purpose: " URUN:Pack-1 " is read back
    // as "urun:pack-1" from the topic list below.
    auto created = call("site_topic_create",
        { { "topic",
            { { "channel", "yardim" }, { "title", "Install fails" }, { "body", "It stops at step two." },
                { "skill", " URUN:Pack-1 " } } } });
    ASSERT_TRUE(created.ok) << created.value.dump();
    std::string topic = created.value["id"];

    auto voted = call("site_vote", { { "kind", "topic" }, { "id", topic } });
    EXPECT_EQ(voted.value, json({ { "voted", true }, { "votes", 1 } }));

    auto comment = call("site_comment_create",
        { { "comment", { { "target", "konu:" + topic }, { "text", "Same here." }, { "kind", "Soru" } } } });
    ASSERT_TRUE(comment.ok) << comment.value.dump();
    std::string comment_id = comment.value["id"];
    // The reply leaves out `kind`, and the comment list later shows "Yorum" for it. Its parent is
    // the id the site gave the first comment.
    auto reply = call("site_comment_create",
        { { "comment",
            { { "target", "konu:" + topic }, { "text", "Fixed in 1.2." }, { "parent", comment_id } } } });
    ASSERT_TRUE(reply.ok) << reply.value.dump();

    EXPECT_EQ(call("site_vote", { { "kind", "comment" }, { "id", comment_id } }).value,
        json({ { "voted", true }, { "votes", 1 } }));
    // A second vote on the same comment takes the first one back, so the count goes from 1 to 0.
    EXPECT_EQ(call("site_vote", { { "kind", "comment" }, { "id", comment_id } }).value,
        json({ { "voted", false }, { "votes", 0 } }));
    EXPECT_EQ(forum.vote_content_types(), (std::vector<std::string> { "", "" }));

    auto comments = call("site_my_comments");
    ASSERT_TRUE(comments.ok) << comments.value.dump();
    ASSERT_EQ(comments.value.size(), 2u);
    // The target was sent as one string, "konu:" plus the id, and comes back split into a kind and
    // an id.
    EXPECT_EQ(comments.value[0]["place"], json({ { "kind", "topic" }, { "id", topic } }));
    EXPECT_EQ(comments.value[1]["parent"], comment_id);
    EXPECT_EQ(comments.value[1]["kind"], "Yorum");

    // Answered with an empty body: the topic is solved all the same.
    auto solved = call("site_topic_update", { { "id", topic }, { "action", { { "action", "solve" } } } });
    EXPECT_TRUE(solved.ok) << solved.value.dump();

    auto topics = call("site_my_topics");
    ASSERT_TRUE(topics.ok) << topics.value.dump();
    ASSERT_EQ(topics.value.size(), 1u);
    EXPECT_EQ(topics.value[0]["skill"], "urun:pack-1");
    EXPECT_EQ(topics.value[0]["solved"], "cozuldu");
    // The topic keeps its single vote; voting on the comment leaves this count alone.
    EXPECT_EQ(topics.value[0]["votes"], 1);

    // Deleting comes last because the checks above still need the topic. It answers null, where
    // the solve step is checked for success alone.
    EXPECT_EQ(call("site_topic_update", { { "id", topic }, { "action", { { "action", "delete" } } } }).value,
        json(nullptr));
    EXPECT_EQ(call("site_my_topics").value, json::array());
}

} // namespace
} // namespace quv::site::commands
