/*
 * Sends requests straight through the site client to a fake site and checks that a community
 * created by POST can then be found by its page, the search and the own list. The steps of the
 * test share the fake's state, so the creation has to come first.
 */
#include "fakes/site/fake_site_communities.h"
#include "site/over_https_fixture.h"

namespace quv::site::communities {
namespace {

using transport::Method;

// The loopback site's communities as the client meets them, before the
// commands that use them: create, open, and find the community listed.
class FakeCommunities : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        // The callback binds no commands and returns a default Status, because the test talks to
        // state->client itself.
        connect([](shell::Dispatcher&, const std::shared_ptr<commands::SiteState>&) { return Status {}; },
            SignedIn::yes);
    }

    // A failed request is recorded as a test failure and yields a null value, so the caller's
    // lookups go on without touching an empty response.
    nlohmann::json get(const std::string& path)
    {
        auto response = state->client->request(Method::Get, path, std::nullopt, 0);
        EXPECT_TRUE(response) << (response ? "" : response.error().to_json().dump());
        return response ? nlohmann::json::parse(response->body) : nlohmann::json();
    }

    // Constructed with the fixture and therefore in place before SetUp connects the client.
    fakes::FakeSiteCommunities communities { site };
};

TEST_F(FakeCommunities, keeps_created_communities_for_the_directory_page_and_own_list)
{
    nlohmann::json body = { { "about", "" }, { "agents", nlohmann::json::array() }, { "category", "veri" },
        { "name", "Data Club" }, { "slug", "data-club" }, { "visibility", "acik" } };
    auto created = state->client->request(Method::Post, "api/communities", body, 16'384);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 201);
    EXPECT_EQ(nlohmann::json::parse(created->body)["slug"], "data-club");
    // The same slug a second time is refused, and the client hands the refusal over as an error
    // rather than as a response with a status.
    auto again = state->client->request(Method::Post, "api/communities", body, 16'384);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, "alinmis");

    auto page = get("api/communities/data-club");
    EXPECT_EQ(page["me"]["role"], "sahip");
    EXPECT_EQ(page["can"]["perms"], 127);
    EXPECT_EQ(get("api/communities?q=data")["items"].size(), 1u);
    EXPECT_EQ(get("api/communities?category=oyun")["items"].size(), 0u);
    EXPECT_EQ(get("api/communities?mine=uye")["items"][0]["slug"], "data-club");
    EXPECT_EQ(get("api/communities?mine=davet")["items"].size(), 0u);
    EXPECT_EQ(communities.list_queries().back(), "mine=davet");
}

} // namespace
} // namespace quv::site::communities
