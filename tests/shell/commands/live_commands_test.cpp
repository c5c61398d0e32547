#include "shell/commands/live_commands.h"

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "fakes/http/scripted_server.h"
#include "fakes/site/fake_site.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {
namespace {

using json = nlohmann::ordered_json;

class LiveCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void bind(const std::string& site_url)
    {
        util::http::Endpoints endpoints;
        endpoints.site = site_url;
        endpoints.ca_file = site.ca_file();
        auto live = live_catalog::LiveCatalog::create(
            temp.path(), core::SharedCatalog::create(testing::catalog_of({})), endpoints);
        ASSERT_TRUE(live) << live.error();
        ASSERT_TRUE(bind_live_commands(dispatcher, *live));
    }

    testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
};

TEST_F(LiveCommandsTest, ATopicInBracesAndUpperCaseIsSentLowerCaseAndHyphenated)
{
    site.server().serve("/api/comments", 200, R"({"comments":[]})", "application/json");
    site.start();
    bind(site.base_url());
    Answer comments
        = call("read_community_comments", { { "topic", "{6FA459EA-EE8A-3CA4-894E-DB77E160355E}" } });
    ASSERT_TRUE(comments.ok) << comments.value.dump();
    EXPECT_EQ(comments.value, json({ { "comments", json::array() } }));
    EXPECT_EQ(site.server().requests().back().target,
        "/api/comments?skill=konu%3A6fa459ea-ee8a-3ca4-894e-db77e160355e");
    EXPECT_EQ(
        call("read_community_comments", { { "topic", "nope" } }).value, json("Invalid topic identifier."));
}

TEST_F(LiveCommandsTest, WithTheSiteDownResultsAreTheDefaultsAndListingsFail)
{
    bind("https://127.0.0.1:" + std::to_string(fakes::refused_port()));
    Answer results = call("benchmark_results");
    ASSERT_TRUE(results.ok) << results.value.dump();
    EXPECT_EQ(results.value["window_days"], 30);
    EXPECT_EQ(results.value.begin().key(), "agents");
    EXPECT_EQ(results.value["totals"],
        json({ { "installs", 0 }, { "rating", nullptr }, { "reports", 0 }, { "success", nullptr },
            { "tokens", nullptr } }));
    EXPECT_FALSE(call("benchmark_market").ok);
    EXPECT_EQ(call("read_community", { { "query", json::object() } }).value, json("Invalid community page."));
    Answer wrong = call("read_benchmark", { { "query", { { "page", "one" } } } });
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.value.get<std::string>().find("query"), std::string::npos) << wrong.value.dump();
}

TEST_F(LiveCommandsTest, QueriesMayComeAsArrays)
{
    site.server().serve("/api/konular", 200, R"({"items":[],"more":false})", "application/json");
    site.start();
    bind(site.base_url());
    Answer page = call("read_community", { { "query", json::array({ "", "duyuru", 4 }) } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value, json({ { "items", json::array() }, { "more", false } }));
    EXPECT_EQ(site.server().requests().back().target, "/api/konular?sayfa=4&sira=gundem&kanal=duyuru");
}

} // namespace
} // namespace quv::shell
