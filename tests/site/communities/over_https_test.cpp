/*
 * Drives the community commands end to end: each call goes through the dispatcher and over HTTPS
 * to a fake site, and the site's answer comes back as the result. SetUp seeds the fakes first and
 * then connects a signed-in session, so every test starts as user u1, shown as Ada. Inside a test
 * the calls build on each other, with ids from one answer feeding the next, so their order
 * matters. The fakes also record queries and reports, which lets a test check what was sent as
 * well as what was answered.
 */
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_topics.h"
#include "site/commands/bind.h"
#include "site/communities/bind.h"
#include "site/over_https_fixture.h"
#include "util/crypto/base64.h"

namespace quv::site::communities {
namespace {

using json = nlohmann::ordered_json;

// One road over the real transport: create a community, open it, and find
// it in the directory and among the viewer's own.
class CommunitiesOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        site.set_official(
            [] { return nlohmann::json { { "id", "o1" }, { "slug", "resmi" }, { "name", "Official" }, { "members", 3 } }; });
        // The name also holds the word data, so the search test would count two items if neither
        // the visibility nor the missing category kept this one out.
        communities.add({ { "id", "club0" }, { "slug", "hidden" }, { "name", "Data hideout" },
            { "visibility", "gizli" } });
        // The session's user u1 is already a member of team, so the topic and chat tests can write
        // there without joining first.
        communities.add({ { "id", "club1" }, { "slug", "team" }, { "name", "Team" }, { "visibility", "acik" },
            { "members", { { "u1", { { "state", "uye" }, { "role", "uye" } } } } } });
        connect(
            [](dispatch::Dispatcher& dispatcher,
                const std::shared_ptr<commands::SiteState>& state) -> Status {
                // Both binders get the same dispatcher and state, so site commands and community
                // commands act on one session.
                QUV_TRY(commands::bind_site_commands(dispatcher, state));
                return bind_community_commands(dispatcher, state);
            },
            SignedIn::yes);
    }

    fakes::FakeSiteCommunities communities { site };
    fakes::FakeSiteTopics topics { site };
};

TEST_F(CommunitiesOverHttps, create_open_and_find_a_community)
{
    // The name has outer spaces and a double inner one, and the slug is in mixed case; the checks
    // below expect "Data Club" and "data-club".
    auto created = call("site_community_create",
        { { "community",
            { { "name", " Data  Club " }, { "slug", "Data-Club" }, { "about", nullptr },
                { "category", "veri" }, { "visibility", "acik" } } } });
    ASSERT_TRUE(created.ok) << created.value.dump();
    EXPECT_EQ(created.value["slug"], "data-club");
    // The name differs but the slug is the same, and that alone makes it a conflict; the refusal
    // says which field caused it.
    auto taken = call("site_community_create",
        { { "community",
            { { "name", "Other" }, { "slug", "data-club" }, { "about", nullptr }, { "category", nullptr },
                { "visibility", "acik" } } } });
    EXPECT_EQ(taken.value, json({ { "code", "alinmis" }, { "field", "slug" }, { "kind", "conflict" } }));

    auto page = call("site_community", { { "id", "DATA-CLUB" } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["name"], "Data Club");
    // Creating a community makes the creator a member with the role sahip at once, with no join
    // call in between.
    EXPECT_EQ(page.value["me"], json({ { "state", "uye" }, { "role", "sahip" }, { "muted", false } }));
    EXPECT_EQ(page.value["owner"]["id"], "u1");
    EXPECT_EQ(page.value["can"]["perms"], 127);
    EXPECT_TRUE(page.value["createdAt"].is_number());

    auto found = call("site_communities", { { "q", "  data " }, { "category", "veri" }, { "newest", true } });
    ASSERT_TRUE(found.ok) << found.value.dump();
    ASSERT_EQ(found.value["items"].size(), 1u);
    EXPECT_EQ(found.value["items"][0]["id"], created.value["id"]);
    EXPECT_EQ(found.value["next"], nullptr);
    // The search is sent without its outer spaces, and newest has become sira=yeni.
    EXPECT_EQ(communities.list_queries().back(), "q=data&category=veri&sira=yeni");

    auto mine = call("site_communities_mine", { { "list", "uye" } });
    ASSERT_TRUE(mine.ok) << mine.value.dump();
    // The community joined before, then the new one.
    ASSERT_EQ(mine.value["items"].size(), 2u);
    EXPECT_EQ(mine.value["items"][1]["slug"], "data-club");
    EXPECT_EQ(mine.value["items"][1]["me"]["role"], "sahip");
    EXPECT_EQ(call("site_communities_mine", { { "list", "davet" } }).value["items"], json::array());

    auto official = call("site_community_official");
    EXPECT_EQ(official.value.dump(),
        R"({"id":"o1","slug":"resmi","name":"Official","about":null,"avatar":null,"cover":null,"members":3})");
    // The snapshot brought the stored session its user: the one change of
    // the road.
    auto events = events_named("site-session");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["user"]["name"], "Ada");
}

TEST_F(CommunitiesOverHttps, post_list_open_and_answer_a_topic)
{
    auto created = call("site_community_topic_create",
        { { "id", "Team" }, { "title", "First question" }, { "body", "How does this work?" } });
    ASSERT_TRUE(created.ok) << created.value.dump();
    // The id the site gave is kept because the rest of the test needs it: to find the topic in the
    // list, to open it and to address the replies.
    std::string id = created.value["id"];

    auto listed = call("site_community_topics", { { "id", "team" }, { "q", " First " }, { "sort", "yeni" } });
    ASSERT_TRUE(listed.ok) << listed.value.dump();
    ASSERT_EQ(listed.value["items"].size(), 1u);
    EXPECT_EQ(listed.value["items"][0]["id"], id);
    EXPECT_EQ(listed.value["items"][0]["community"], "team");
    // No page was given, and 1 is sent in its place.
    EXPECT_EQ(topics.topic_queries().back(), "topluluk=team&q=First&sira=yeni&sayfa=1");
    EXPECT_EQ(call("site_community_topics", { { "id", "other" } }).value["items"], json::array());

    auto opened = call("site_community_topic", { { "id", id } });
    ASSERT_TRUE(opened.ok) << opened.value.dump();
    EXPECT_EQ(opened.value["title"], "First question");
    EXPECT_EQ(opened.value["body"], "How does this work?");

    for (const char* text : { "Like this.", "Or like that." }) {
        // Replies are written through the general comment command, whose target needs the konu:
        // prefix, and read back below with the bare topic id.
        auto reply = call(
            "site_comment_create", { { "comment", { { "target", "konu:" + id }, { "text", text } } } });
        ASSERT_TRUE(reply.ok) << reply.value.dump();
    }
    auto replies = call("site_community_replies", { { "topic", id } });
    ASSERT_TRUE(replies.ok) << replies.value.dump();
    ASSERT_EQ(replies.value.size(), 2u);
    EXPECT_EQ(replies.value[0]["text"], "Like this.");
    EXPECT_EQ(replies.value[1]["text"], "Or like that.");
    EXPECT_EQ(replies.value[1]["name"], "Ada");
}

TEST_F(CommunitiesOverHttps, chat_send_poll_mark_read_and_report)
{
    auto first = call("site_community_chat_send", { { "id", "Team" }, { "text", " hello " } });
    ASSERT_TRUE(first.ok) << first.value.dump();
    EXPECT_EQ(first.value["text"], "hello");
    EXPECT_EQ(first.value["mine"], true);
    EXPECT_EQ(first.value["sender"]["id"], "u1");
    auto second = call("site_community_chat_send", { { "id", "team" }, { "text", "again" } });
    ASSERT_TRUE(second.ok) << second.value.dump();

    auto page = call("site_community_chat", { { "id", "team" } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["items"].size(), 2u);
    // Sending does not move the read mark: after two messages of one's own it is still null.
    EXPECT_EQ(page.value["lastRead"], nullptr);
    // The after bound is exclusive: given the first id, only the second message comes back.
    auto newer = call("site_community_chat", { { "id", "team" }, { "after", first.value["id"] } });
    ASSERT_EQ(newer.value["items"].size(), 1u);
    EXPECT_EQ(newer.value["items"][0]["text"], "again");

    // A successful mark answers null, so its effect has to be checked through lastRead on the next
    // read of the chat.
    EXPECT_EQ(
        call("site_community_chat_read", { { "id", "team" }, { "last", second.value["id"] } }).value, json());
    EXPECT_EQ(call("site_community_chat", { { "id", "team" } }).value["lastRead"], second.value["id"]);

    // The site's acknowledgement is not read beyond its form: nothing and
    // JSON are the site's, an HTML page is a proxy's.
    communities.acknowledge_with(fakes::FakeSiteCommunities::Acknowledgement::empty);
    EXPECT_EQ(call("site_community_chat_report",
                  { { "id", "team" }, { "message", first.value["id"] }, { "reason", "spam" },
                      { "note", " loud " } })
                  .value,
        json());
    communities.acknowledge_with(fakes::FakeSiteCommunities::Acknowledgement::html);
    // Status 200 alone is not enough: with an HTML body the call becomes a server error that still
    // carries the 200.
    EXPECT_EQ(call("site_community_chat_read", { { "id", "team" }, { "last", 1 } }).value,
        json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }));
    auto reports = communities.chat_reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].dump(), R"({"action":"sikayet","id":1,"note":"loud","reason":"spam"})");
}

TEST_F(CommunitiesOverHttps, join_find_yourself_report_read_badges_and_fetch_a_picture)
{
    // Two badge values are seeded as text: at is a number in quotes and stars is a JSON array
    // inside a string. The badges answer below must turn them into a real number and a real list.
    communities.add({ { "id", "club2" }, { "slug", "open" }, { "name", "Open" }, { "visibility", "acik" },
        { "members", { { "u7", { { "state", "uye" }, { "role", "sahip" }, { "name", "Cem" } } } } },
        { "badges",
            { { "community", { { { "key", "yil" }, { "at", "1700000000000" }, { "years", 2 } } } },
                { "progress", { { "canli", { 3, 40 } } } }, { "stars", "[\"u1\"]" } } } });
    std::string picture = "\x89PNG\r\n\x1A\n" + std::string(3000, '\x07');
    // The picture is served as text/plain while the answer must say image/png, so the type cannot
    // be taken from what the server declares.
    communities.add_picture("m/c/club2/avatar-0123abcd.png", picture, "text/plain");

    // The action is an object here and an array in the mute call below; both forms are accepted.
    auto joined
        = call("site_community_membership", { { "id", "Open" }, { "action", { { "action", "join" } } } });
    ASSERT_TRUE(joined.ok) << joined.value.dump();
    EXPECT_EQ(joined.value.dump(), R"({"state":"uye","role":"uye","muted":false})");
    auto muted = call(
        "site_community_membership", { { "id", "open" }, { "action", json::array({ "mute", true }) } });
    EXPECT_EQ(muted.value.dump(), R"({"state":"uye","role":"uye","muted":true})");

    auto members = call("site_community_members", { { "id", "open" } });
    ASSERT_TRUE(members.ok) << members.value.dump();
    std::vector<std::string> ids;
    for (const auto& member : members.value["items"])
        ids.push_back(member["id"]);
    EXPECT_EQ(ids, (std::vector<std::string> { "u1", "u7" }));
    EXPECT_EQ(members.value["items"][0]["name"], "Ada");
    EXPECT_TRUE(members.value["items"][0]["joinedAt"].is_number());

    EXPECT_EQ(
        call("site_community_report",
            { { "kind", "topluluk" }, { "id", " club2 " }, { "reason", "uygunsuz" }, { "note", nullptr } })
            .value,
        json());
    auto reports = site.reports();
    ASSERT_EQ(reports.size(), 1u);
    // The id arrives without its outer spaces, and the null note as an empty string.
    EXPECT_EQ(reports[0].dump(), R"({"id":"club2","kind":"topluluk","note":"","reason":"uygunsuz"})");

    auto badges = call("site_community_badges", { { "id", "open" } });
    EXPECT_EQ(badges.value.dump(),
        R"({"community":[{"key":"yil","at":1700000000000,"years":2}],"progress":{"canli":[3,40]},"stars":["u1"]})");

    // The path may be a full address on the site, as here, or begin at the root, as in the call
    // for a missing picture below.
    auto media
        = call("site_community_media", { { "path", site.base_url() + "/m/c/club2/avatar-0123abcd.png" } });
    ASSERT_TRUE(media.ok) << media.value.dump();
    std::string url = media.value;
    constexpr std::string_view prefix = "data:image/png;base64,";
    // Stopping here keeps substr from throwing on an answer shorter than the prefix. The message
    // shows 40 characters because 3008 bytes of picture take 4012 in base64.
    ASSERT_TRUE(url.starts_with(prefix)) << url.substr(0, 40);
    auto bytes = util::crypto::base64_decode(url.substr(prefix.size()));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), picture);
    EXPECT_EQ(call("site_community_media", { { "path", "/m/u/u1/avatar-0123abcd.png" } }).value["kind"],
        "notFound");

    auto left
        = call("site_community_membership", { { "id", "open" }, { "action", { { "action", "leave" } } } });
    // Leaving also clears the mute that was set earlier.
    EXPECT_EQ(left.value.dump(), R"({"state":null,"role":null,"muted":false})");
}

} // namespace
} // namespace quv::site::communities
