#include "fakes/site/fake_site_communities.h"
#include "site/manage/bind.h"
#include "site/over_https_fixture.h"

namespace quv::site::manage {
namespace {

using json = nlohmann::ordered_json;

// One road over the real transport: the management page, two pages of
// members, then a role change whose body the site receives exactly.
class ManageOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        communities.set_member_page_size(2);
        communities.add(nlohmann::json::parse(R"({"id":"club1","slug":"ada-club","name":"Ada Club",
            "visibility":"acik","transfer":{"to":"cem","until":"1766000000000"},
            "members":{"u1":{"state":"uye","role":"sahip"},"ada":{"state":"uye","role":"uye","name":"Ada"},
                       "bo":{"state":"uye","role":"uye"},"cem":{"state":"uye","role":"yonetici","perms":"3"},
                       "dan":{"state":"istek","role":"uye"}}})"));
        connect(bind_manage_commands, SignedIn::yes);
    }

    fakes::FakeSiteCommunities communities { site };
};

TEST_F(ManageOverHttps, pages_members_then_changes_a_role)
{
    auto page = call("site_manage_page", { { "id", "Ada-Club" } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value.dump(), R"({"transfer":{"to":"cem","until":1766000000000}})");

    auto first = call("site_manage_members", { { "id", "ada-club" }, { "list", "uye" } });
    ASSERT_TRUE(first.ok) << first.value.dump();
    ASSERT_EQ(first.value["items"].size(), 2u);
    EXPECT_EQ(first.value["items"][0]["id"], "ada");
    EXPECT_EQ(first.value["items"][0]["name"], "Ada");
    EXPECT_EQ(first.value["items"][1]["id"], "bo");
    ASSERT_TRUE(first.value["next"].is_string());
    auto second = call("site_manage_members", { { "id", "ada-club" }, { "list", "uye" }, { "before", first.value["next"] } });
    ASSERT_TRUE(second.ok) << second.value.dump();
    ASSERT_EQ(second.value["items"].size(), 2u);
    EXPECT_EQ(second.value["items"][0]["id"], "cem");
    EXPECT_EQ(second.value["items"][0]["perms"], 3);
    EXPECT_EQ(second.value["items"][1]["id"], "u1");
    EXPECT_EQ(second.value["next"], nullptr);

    auto team = call("site_manage_members", { { "id", "ada-club" }, { "list", "uye" }, { "team", true } });
    ASSERT_TRUE(team.ok) << team.value.dump();
    EXPECT_EQ(team.value["items"].size(), 2u);

    auto changed = call("site_manage_member",
        { { "id", "ada-club" }, { "action", { { "user", "@ada" }, { "perms", 15 }, { "role", "moderator" }, { "action", "role" } } } });
    ASSERT_TRUE(changed.ok) << changed.value.dump();
    EXPECT_EQ(changed.value.dump(),
        R"({"state":"uye","role":"yonetici","perms":15,"transfer":{"to":"cem","until":1766000000000}})");
    EXPECT_EQ(communities.member_actions(),
        std::vector<std::string> { R"({"action":"rol","perms":15,"role":"yonetici","user":"ada"})" });
}

} // namespace
} // namespace quv::site::manage
