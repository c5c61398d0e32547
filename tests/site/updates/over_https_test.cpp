#include "fakes/site/fake_site_official.h"
#include "site/official/bind.h"
#include "site/over_https_fixture.h"
#include "site/updates/bind.h"

namespace quv::site::updates {
namespace {

using json = nlohmann::ordered_json;

Status bind_news_and_updates(shell::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(official::bind_official_commands(dispatcher, state));
    return bind_update_commands(dispatcher, state);
}

// One road over the real transport: announce a version, find it among the
// author's own updates and the skill's posts, then read two news pages.
class UpdatesOverHttps : public testing::SiteOverHttps {
protected:
    void SetUp() override
    {
        official.link_skill("u1", "k:parser", "tools");
        official.set_news({
            nlohmann::json::parse(R"({"items":[{"kind":"guncelleme","slug":"parser","skill":"k:parser",
                "version":"1.2.0","bench":{"state":"bekliyor"}},{"kind":"ipucu","id":"x"}],"next":2})"),
            nlohmann::json::parse(R"({"items":[["topluluk","tools"]],"next":6})"),
        });
        connect(bind_news_and_updates, SignedIn::yes);
    }

    fakes::FakeSiteOfficial official { site, nlohmann::json::array() };
};

TEST_F(UpdatesOverHttps, announce_then_read_updates_and_news)
{
    auto announced = call("site_announce_update",
        { { "skill", " K:Parser " }, { "version", " 1.2.0 " }, { "note", "  Faster tokeniser  " } });
    ASSERT_TRUE(announced.ok) << announced.value.dump();
    EXPECT_EQ(announced.value.dump(), R"({"status":"review","version":"1.2.0","verified":false})");
    EXPECT_EQ(official.announcements(),
        std::vector<std::string> { R"({"note":"Faster tokeniser","skill":"k:parser","version":"1.2.0"})" });

    auto again = call("site_announce_update", { { "skill", "k:parser" }, { "version", "1.2.0" }, { "note", "Again" } });
    EXPECT_EQ(again.value.dump(), R"({"code":"var","field":"version","kind":"conflict"})");
    auto foreign = call("site_announce_update", { { "skill", "k:other" }, { "note", "Mine?" } });
    EXPECT_EQ(foreign.value["kind"], "notFound");

    const std::string post = R"({"skill":"k:parser","title":"parser","version":"1.2.0","at":1765000000000,)"
                             R"("note":"Faster tokeniser","auto":false,"measure":"queued","measuredAt":null,)"
                             R"("before":null,"after":null,"post":null)";
    auto mine = call("site_my_updates");
    ASSERT_TRUE(mine.ok) << mine.value.dump();
    EXPECT_EQ(mine.value.dump(), "[" + post + R"(,"status":"review"}])");
    auto skill = call("site_skill_updates", { { "skill", "k:parser" } });
    EXPECT_EQ(skill.value.dump(), "[" + post + "}]");
    auto community = call("site_community_updates", { { "id", "Tools" } });
    EXPECT_EQ(community.value.dump(), "[" + post + "}]");

    auto first = call("site_official_news");
    ASSERT_TRUE(first.ok) << first.value.dump();
    ASSERT_EQ(first.value["items"].size(), 1u);
    EXPECT_EQ(first.value["items"][0]["id"], "parser");
    EXPECT_EQ(first.value["items"][0]["bench"].dump(), R"({"state":"bekliyor","before":null,"after":null})");
    ASSERT_EQ(first.value["next"], 2);
    auto second = call("site_official_news", { { "page", first.value["next"] } });
    ASSERT_TRUE(second.ok) << second.value.dump();
    ASSERT_EQ(second.value["items"].size(), 1u);
    EXPECT_EQ(second.value["items"][0]["kind"], "topluluk");
    EXPECT_EQ(second.value["next"], nullptr);
}

} // namespace
} // namespace quv::site::updates
