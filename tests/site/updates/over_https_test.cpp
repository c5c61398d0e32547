/*
 * Runs the update, news, badge and benchmark commands over real HTTPS against fake site parts. One
 * fixture holds the site's clock and links a skill to the signed-in user, so that an announcement
 * can be read back through three different lists. The other stores a token without a user, which
 * makes the badge command find out whose badges it wants. The fakes are filled before connect in
 * both set-ups, and the seeded answers include incomplete entries to show what the commands drop,
 * convert or fill in.
 */
#include "fakes/site/fake_site_clock.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_official.h"
#include "fakes/site/fake_site_people.h"
#include "site/official/bind.h"
#include "site/over_https_fixture.h"
#include "site/support/bind.h"
#include "site/updates/bind.h"

namespace quv::site::updates {
namespace {

using json = nlohmann::ordered_json;

// The connect call takes a single binding function, so this joins the two command sets that the
// announcement test calls.
Status bind_news_and_updates(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(official::bind_official_commands(dispatcher, state));
    return bind_update_commands(dispatcher, state);
}

// One road over the real transport: announce a version, find it among the
// author's own updates and the skill's posts, then read two news pages.
class UpdatesOverHttps : public testing::SiteOverHttps {
protected:
    // 13 December 2026, 12:00 UTC: when the site dates what it takes.
    static constexpr std::int64_t site_now = 1'797'163'200'000;

    void SetUp() override
    {
        fakes::site_clock::hold_at(site_now);
        // The link ties the skill to user "u1" and to the community "tools". Without it the
        // announcement would be refused as the one for "k:other" is.
        official.link_skill("u1", "k:parser", "tools");
        official.set_news({
            nlohmann::json::parse(R"({"items":[{"kind":"guncelleme","slug":"parser","skill":"k:parser",
                "version":"1.2.0","bench":{"state":"bekliyor"}},{"kind":"ipucu","id":"x"}],"next":2})"),
            nlohmann::json::parse(R"({"items":[["topluluk","tools"]],"next":6})"),
        });
        connect(bind_news_and_updates, SignedIn::yes);
    }

    void TearDown() override
    {
        // The held time is set through a free function and not kept in the fixture, so it has to
        // be put back here or it would carry over into later tests of the same process.
        fakes::site_clock::hold_at(0);
        testing::SiteOverHttps::TearDown();
    }

    fakes::FakeSiteOfficial official { site, nlohmann::json::array() };
};

TEST_F(UpdatesOverHttps, announce_then_read_updates_and_news)
{
    // Skill, version and note are trimmed and the skill is lower-cased before sending, so the
    // later calls can use "k:parser" and find the same record.
    auto announced = call("site_announce_update",
        { { "skill", " K:Parser " }, { "version", " 1.2.0 " }, { "note", "  Faster tokeniser  " } });
    ASSERT_TRUE(announced.ok) << announced.value.dump();
    EXPECT_EQ(announced.value.dump(), R"({"status":"review","version":"1.2.0","verified":false})");
    EXPECT_EQ(official.announcements(),
        std::vector<std::string> { R"({"note":"Faster tokeniser","skill":"k:parser","version":"1.2.0"})" });

    // The note differs from the first one, so the conflict rests on the skill and version alone.
    auto again = call("site_announce_update", { { "skill", "k:parser" }, { "version", "1.2.0" }, { "note", "Again" } });
    EXPECT_EQ(again.value.dump(), R"({"code":"var","field":"version","kind":"conflict"})");
    auto foreign = call("site_announce_update", { { "skill", "k:other" }, { "note", "Mine?" } });
    EXPECT_EQ(foreign.value["kind"], "notFound");

    // The site stamps the announcement in seconds, which the post tells in milliseconds.
    const std::string post = R"({"skill":"k:parser","title":"parser","version":"1.2.0","at":1797163200000,)"
                             R"("note":"Faster tokeniser","auto":false,"measure":"queued","measuredAt":null,)"
                             R"("before":null,"after":null,"post":null)";
    auto mine = call("site_my_updates");
    ASSERT_TRUE(mine.ok) << mine.value.dump();
    // The expected post has no closing brace, so that this list can add the status. The skill and
    // community lists close it directly, since they don't tell the review state.
    EXPECT_EQ(mine.value.dump(), "[" + post + R"(,"status":"review"}])");
    auto skill = call("site_skill_updates", { { "skill", "k:parser" } });
    EXPECT_EQ(skill.value.dump(), "[" + post + "}]");
    // The community is linked as "tools", so the id has to match whatever its case.
    auto community = call("site_community_updates", { { "id", "Tools" } });
    EXPECT_EQ(community.value.dump(), "[" + post + "}]");

    auto first = call("site_official_news");
    ASSERT_TRUE(first.ok) << first.value.dump();
    // The page was seeded with two items, and the "ipucu" one is left out. The remaining item has
    // a slug but no id, so its id is taken from the slug, "parser".
    ASSERT_EQ(first.value["items"].size(), 1u);
    EXPECT_EQ(first.value["items"][0]["id"], "parser");
    EXPECT_EQ(first.value["items"][0]["bench"].dump(), R"({"state":"bekliyor","before":null,"after":null})");
    // This is an assertion because the value is passed on as the page of the next call.
    ASSERT_EQ(first.value["next"], 2);
    auto second = call("site_official_news", { { "page", first.value["next"] } });
    ASSERT_TRUE(second.ok) << second.value.dump();
    ASSERT_EQ(second.value["items"].size(), 1u);
    EXPECT_EQ(second.value["items"][0]["kind"], "topluluk");
    // The second page was seeded with 6 as its next page, and the command answers null, which ends
    // the paging.
    EXPECT_EQ(second.value["next"], nullptr);
}

Status bind_badges_and_summary(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(support::bind_support_commands(dispatcher, state));
    QUV_TRY(official::bind_official_commands(dispatcher, state));
    return bind_update_commands(dispatcher, state);
}

// One road of a signed-in user whose stored session carries no user yet:
// their own badges (the profile names them), their badges in a community
// and the benchmark summary.
class BadgesOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        site.add_session(own_token, { { "id", "ada01" }, { "name", "Ada" }, { "email", "ada@example.com" } });
        // The second badge has an empty key and must not appear in the answer.
        official.set_badges("ada01", nlohmann::json::parse(R"({"items":[{"key":"kurucu","at":1700000000000,
            "community":{"slug":"team","name":"Team"}},{"key":""}]})"));
        official.set_benchmark(nlohmann::json::parse(R"({"window_days":7,"totals":{"reports":3,"rating":4},
            "agents":[{"agent":"claude","reports":2,"tokens":1500}]})"));
        // The progress values test the number reading: the text "2" becomes 2 and 3.5 is rounded
        // to 4. A pair is needed, so "canli" with its single value is dropped.
        communities.add(nlohmann::json::parse(R"({"id":"c1","slug":"team","name":"Team","visibility":"acik",
            "my_badges":{"mine":[{"key":"ilk10","at":5}],"progress":{"cozum":["2",3.5],"canli":[5]}}})"));
        connect(bind_badges_and_summary, SignedIn::no);
        // The token is stored directly because signing in through the fixture would also supply
        // the user. It comes after connect, since state->client is used here.
        state->client->store_token(own_token, 3600);
    }

    const std::string own_token = std::string(64, 'c');
    fakes::FakeSiteOfficial official { site, nlohmann::json::array() };
    fakes::FakeSiteCommunities communities { site };
    fakes::FakeSitePeople people { site };
};

TEST_F(BadgesOverHttps, own_badges_community_badges_and_the_summary)
{
    auto own = call("site_badges");
    ASSERT_TRUE(own.ok) << own.value.dump();
    EXPECT_EQ(own.value.dump(),
        R"([{"key":"kurucu","at":1700000000000,"community":{"slug":"team","name":"Team"}}])");

    auto mine = call("site_community_my_badges", { { "id", "Team" } });
    ASSERT_TRUE(mine.ok) << mine.value.dump();
    // The badge was seeded without years, which is told as null and not left out.
    EXPECT_EQ(mine.value.dump(), R"({"mine":[{"key":"ilk10","at":5,"years":null}],"progress":{"cozum":[2,4]}})");

    auto summary = call("site_benchmark_summary");
    ASSERT_TRUE(summary.ok) << summary.value.dump();
    // Missing lists become empty ones. Missing figures differ: installs falls back to 0, while
    // success and tokens are null, so unknown is not mistaken for zero. Ratings and tokens are
    // written as decimals, 4 as 4.0 and 1500 as 1500.0, while reports stay whole.
    EXPECT_EQ(summary.value.dump(),
        R"({"agents":[{"agent":"claude","rating":null,"reports":2,"success":null,"tokens":1500.0}],"days":[],)"
        R"("models":[],"skills":[],"totals":{"installs":0,"rating":4.0,"reports":3,"success":null,"tokens":null},)"
        R"("window_days":7})");
}

} // namespace
} // namespace quv::site::updates
