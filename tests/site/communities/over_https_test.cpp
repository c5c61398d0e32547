#include "fakes/site/fake_site_communities.h"
#include "site/communities/bind.h"
#include "site/over_https_fixture.h"

namespace quv::site::communities {
namespace {

using json = nlohmann::ordered_json;

// One road over the real transport: create a community, open it, and find
// it in the directory and among the viewer's own.
class CommunitiesOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        site.set_official({ { "id", "o1" }, { "slug", "resmi" }, { "name", "Official" }, { "members", 3 } });
        communities.add({ { "id", "club0" }, { "slug", "hidden" }, { "name", "Data hideout" },
            { "visibility", "gizli" } });
        connect(bind_community_commands, SignedIn::yes);
    }

    fakes::FakeSiteCommunities communities { site };
};

TEST_F(CommunitiesOverHttps, create_open_and_find_a_community)
{
    auto created = call("site_community_create",
        { { "community",
            { { "name", " Data  Club " }, { "slug", "Data-Club" }, { "about", nullptr },
                { "category", "veri" }, { "visibility", "acik" } } } });
    ASSERT_TRUE(created.ok) << created.value.dump();
    EXPECT_EQ(created.value["slug"], "data-club");
    auto taken = call("site_community_create",
        { { "community",
            { { "name", "Other" }, { "slug", "data-club" }, { "about", nullptr }, { "category", nullptr },
                { "visibility", "acik" } } } });
    EXPECT_EQ(taken.value, json({ { "code", "alinmis" }, { "field", "slug" }, { "kind", "conflict" } }));

    auto page = call("site_community", { { "id", "DATA-CLUB" } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["name"], "Data Club");
    EXPECT_EQ(page.value["me"], json({ { "state", "uye" }, { "role", "sahip" }, { "muted", false } }));
    EXPECT_EQ(page.value["owner"]["id"], "u1");
    EXPECT_EQ(page.value["can"]["perms"], 127);
    EXPECT_TRUE(page.value["createdAt"].is_number());

    auto found = call("site_communities", { { "q", "  data " }, { "category", "veri" }, { "newest", true } });
    ASSERT_TRUE(found.ok) << found.value.dump();
    ASSERT_EQ(found.value["items"].size(), 1u);
    EXPECT_EQ(found.value["items"][0]["id"], created.value["id"]);
    EXPECT_EQ(found.value["next"], nullptr);
    EXPECT_EQ(communities.list_queries().back(), "q=data&category=veri&sira=yeni");

    auto mine = call("site_communities_mine", { { "list", "uye" } });
    ASSERT_TRUE(mine.ok) << mine.value.dump();
    ASSERT_EQ(mine.value["items"].size(), 1u);
    EXPECT_EQ(mine.value["items"][0]["me"]["role"], "sahip");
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

} // namespace
} // namespace quv::site::communities
