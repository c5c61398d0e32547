/*
 * Runs the notification, message, community and profile commands over HTTPS against a loopback
 * site, with the session of u1. Three fakes attach to that one site, and SetUp fills them before
 * it connects. Tests then act for the other person directly through the fakes and for the
 * signed-in user through commands. After each change they read the counters or lists again through
 * commands, so what is compared is what a screen would get.
 */
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_people.h"
#include "site/commands/bind.h"
#include "site/communities/bind.h"
#include "site/over_https_fixture.h"
#include "site/people/bind.h"

namespace quv::site::commands {
namespace {

using json = nlohmann::ordered_json;

// The loopback site's counters and lists that other screens repeat: the
// bell's unread conversations and chats, the inbox's unread marks and the
// communities on a profile come from the same conversations, chats and
// memberships, so a screen never contradicts the one it leads to.
class CountersOverHttps : public testing::SiteOverHttps {
protected:
    // u1 is a plain member of club1 and has no part in club2, while u2 owns both. This makes club2
    // the control: nothing from it may show up in the counters or profile of u1. The conversation
    // is opened without a message, so it starts with nothing unread.
    void SetUp() override
    {
        people.add_person({ { "id", "u2" }, { "name", "Bea" }, { "handle", "bea" } });
        people.open_conversation("u1", "u2");
        communities.add({ { "id", "club1" }, { "slug", "team" }, { "name", "Team" }, { "visibility", "acik" },
            { "members", { { "u1", { { "state", "uye" }, { "role", "uye" } } }, { "u2", { { "state", "uye" }, { "role", "sahip" } } } } } });
        communities.add({ { "id", "club2" }, { "slug", "elsewhere" }, { "name", "Elsewhere" },
            { "visibility", "acik" }, { "members", { { "u2", { { "state", "uye" }, { "role", "sahip" } } } } } });
        // The three groups of commands are bound to the same SiteState, so they share one client
        // and one session. QUV_TRY leaves at the first group that fails to bind.
        connect(
            [](dispatch::Dispatcher& dispatcher, const std::shared_ptr<SiteState>& state) -> Status {
                QUV_TRY(bind_site_commands(dispatcher, state));
                QUV_TRY(people::bind_people_commands(dispatcher, state));
                return communities::bind_community_commands(dispatcher, state);
            },
            SignedIn::yes);
    }

    // Gathers the three counters into one object so that a test can compare them at once and
    // notice a change in one it did not touch. The check is EXPECT_TRUE because GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value.
    json counters()
    {
        auto answer = call("site_notifications");
        EXPECT_TRUE(answer.ok) << answer.value.dump();
        return { { "unread", answer.value["unread"] }, { "dm", answer.value["dm"] },
            { "communities", answer.value["communities"] } };
    }

    json inbox()
    {
        auto answer = call("site_messages_inbox", { { "requests", false } });
        EXPECT_TRUE(answer.ok) << answer.value.dump();
        return answer.value;
    }

    // Members are built after the base fixture and before SetUp runs, so the site exists when the
    // fakes attach to it and the fakes are ready to be filled.
    fakes::FakeSiteMarket market { site };
    fakes::FakeSitePeople people { site };
    fakes::FakeSiteCommunities communities { site };
};

TEST_F(CountersOverHttps, unread_conversations_and_chats_are_counted_until_read)
{
    // The site's own notifications count as themselves.
    market.add_notification({ { "id", 3 }, { "kind", "mesaj" }, { "text", "Bea wrote to you." }, { "at", "2026-12-13T09:30:00Z" } });
    // The fake market already holds two unread notifications, so the one added here makes three.
    EXPECT_EQ(counters(), json({ { "unread", 3 }, { "dm", 0 }, { "communities", 0 } }));

    // One's own message is read; the other side's two are not, in one conversation.
    ASSERT_TRUE(people.write("u1", "u2", "Hi Bea"));
    ASSERT_TRUE(people.write("u2", "u1", "Hi Ada"));
    ASSERT_TRUE(people.write("u2", "u1", "How are you?"));
    communities.write_chat("team", { { "id", "u2" }, { "name", "Bea" } }, "Welcome");
    communities.write_chat("elsewhere", { { "id", "u2" }, { "name", "Bea" } }, "Not for Ada");
    // "dm" counts conversations, not messages: two unread messages from u2 give 1 here and 2 on
    // the inbox row below. "communities" is 1 because the message in club2 belongs to a community
    // u1 has not joined.
    EXPECT_EQ(counters(), json({ { "unread", 3 }, { "dm", 1 }, { "communities", 1 } }));
    auto box = inbox();
    EXPECT_EQ(box["unread"], 1);
    ASSERT_EQ(box["items"].size(), 1u);
    EXPECT_EQ(box["items"][0]["unread"], 2);
    auto mine = call("site_communities_mine", { { "list", "uye" } });
    ASSERT_EQ(mine.value["items"].size(), 1u) << mine.value.dump();
    EXPECT_EQ(mine.value["items"][0]["unread"], true);

    // Reading each clears its counter, and only its own.
    auto conversation = box["items"][0]["id"];
    // The steps clear one counter at a time, and the full comparison after each shows that the
    // other two kept their values: 3/1/1, then 3/0/1, 3/0/0 and 0/0/0.
    EXPECT_EQ(call("site_messages_act", { { "id", conversation }, { "action", "okundu" } }).value, json(nullptr));
    EXPECT_EQ(counters(), json({ { "unread", 3 }, { "dm", 0 }, { "communities", 1 } }));
    EXPECT_EQ(inbox()["items"][0]["unread"], 0);
    // One message was written to this chat, so a "last" of 1 covers all of it.
    EXPECT_TRUE(call("site_community_chat_read", { { "id", "team" }, { "last", 1 } }).ok);
    EXPECT_EQ(counters(), json({ { "unread", 3 }, { "dm", 0 }, { "communities", 0 } }));
    EXPECT_EQ(call("site_notifications_read").value, json(nullptr));
    EXPECT_EQ(counters(), json({ { "unread", 0 }, { "dm", 0 }, { "communities", 0 } }));

    // Answering a new message reads it too.
    ASSERT_TRUE(people.write("u2", "u1", "Still there?"));
    EXPECT_EQ(counters()["dm"], 1);
    // The id taken from the inbox earlier still names the conversation, and no separate "okundu"
    // call is made before the counter is read again.
    EXPECT_TRUE(call("site_messages_reply", { { "id", conversation }, { "text", "Yes" } }).ok);
    EXPECT_EQ(counters()["dm"], 0);
}

TEST_F(CountersOverHttps, a_profile_lists_the_communities_its_person_founded_or_joined)
{
    // Flattens each community to "slug:role", so one comparison covers membership, role and order.
    // Empty arguments ask for the signed-in user's own profile; "key" asks for another person,
    // here by handle.
    auto communities_of = [this](const json& arguments) {
        auto profile = call("site_people_profile", arguments);
        EXPECT_TRUE(profile.ok) << profile.value.dump();
        json shown = json::array();
        for (const auto& community : profile.value["communities"])
            shown.push_back(community["slug"].get<std::string>() + ":" + community["role"].get<std::string>());
        return shown;
    };
    EXPECT_EQ(communities_of(json::object()), json({ "team:uye" }));

    auto created = call("site_community_create",
        { { "community",
            { { "name", "Data Club" }, { "slug", "data-club" }, { "about", nullptr }, { "category", nullptr },
                { "visibility", "acik" } } } });
    ASSERT_TRUE(created.ok) << created.value.dump();
    // The creator is listed as "sahip" without joining, after the older membership. Null for
    // "about" and "category" is accepted.
    EXPECT_EQ(communities_of(json::object()), json({ "team:uye", "data-club:sahip" }));
    EXPECT_EQ(communities_of({ { "key", "bea" } }), json({ "team:sahip", "elsewhere:sahip" }));

    // Leaving must remove only this membership: the community u1 founded stays on the profile.
    EXPECT_TRUE(call("site_community_membership", { { "id", "team" }, { "action", { { "action", "leave" } } } }).ok);
    EXPECT_EQ(communities_of(json::object()), json({ "data-club:sahip" }));
}

} // namespace
} // namespace quv::site::commands
