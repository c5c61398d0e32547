/*
 * Runs the publisher listing and the follow commands in one signed-in session, through a real HTTP
 * client and a loopback site that keeps state between calls. The steps depend on their order: the
 * id read from the listing is the one followed, the bulk query then reports that follow, and the
 * unfollow empties the answer again.
 */
#include "fakes/site/fake_site_official.h"
#include "site/official/bind.h"
#include "site/over_https_fixture.h"

#include <fmt/format.h>

namespace quv::site::official {
namespace {

using json = nlohmann::ordered_json;

// One road over the real transport: list the publishers, follow one, ask
// about 60 ids (the site sees 50), unfollow.
class OfficialOverHttps : public testing::SiteOverHttps {
protected:
    // The fake endpoint is a member, so it is already attached to the site when connect starts it
    // here.
    void SetUp() override { connect(bind_official_commands, SignedIn::yes); }

    fakes::FakeSiteOfficial official { site,
        nlohmann::json::parse(
            R"([{"id":"pub001","name":"First","tier":3},{"id":"pub002","name":"Second"}])") };
};

TEST_F(OfficialOverHttps, list_follow_check_and_unfollow)
{
    auto page = call("site_official_publishers");
    ASSERT_TRUE(page.ok) << page.value.dump();
    ASSERT_EQ(page.value["items"].size(), 2u);
    EXPECT_EQ(page.value["counts"].dump(), R"({"all":2,"partner":1,"approved":0})");
    EXPECT_EQ(official.directory_queries(), std::vector<std::string> { "filtre=hepsi&sayfa=1" });
    std::string first = page.value["items"][0]["id"];

    auto followed = call("site_follow", { { "user", first }, { "on", true } });
    ASSERT_TRUE(followed.ok) << followed.value.dump();
    EXPECT_EQ(followed.value.dump(), R"({"following":true,"followers":1})");

    std::vector<std::string> ids { first };
    for (int i = 0; i < 59; ++i)
        ids.push_back(fmt::format("other{:03}", i));
    auto state_of = call("site_follows", { { "users", ids } });
    ASSERT_TRUE(state_of.ok) << state_of.value.dump();
    EXPECT_EQ(state_of.value.dump(), R"({"following":["pub001"],"me":"u1"})");
    ASSERT_EQ(official.asked().size(), 1u);
    // One request reached the site, holding pub001 and other000 to other048. The last ten ids are
    // cut off, not sent in a second request.
    EXPECT_EQ(official.asked()[0], std::vector<std::string>(ids.begin(), ids.begin() + 50));

    auto unfollowed = call("site_follow", { { "user", first }, { "on", false } });
    ASSERT_TRUE(unfollowed.ok) << unfollowed.value.dump();
    EXPECT_EQ(unfollowed.value.dump(), R"({"following":false,"followers":0})");
    auto after = call("site_follows", { { "users", { first } } });
    EXPECT_EQ(after.value.dump(), R"({"following":[],"me":"u1"})");
}

} // namespace
} // namespace quv::site::official
