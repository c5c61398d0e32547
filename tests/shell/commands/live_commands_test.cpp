/*
 * Drives the live catalog commands against a scripted local site and checks both the answers and
 * the requests that reached it. A test scripts its pages, starts the site, calls bind with the
 * address the catalog should use, and only then sends commands through the harness. The catalog,
 * the Native state and the site share one temporary folder. The test for a site that is down never
 * starts the fake and binds a refused port, which shows what is still answered without a network.
 */
#include "shell/commands/live_commands.h"

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "fakes/http/scripted_server.h"
#include "fakes/site/fake_site.h"
#include "live_catalog/live_fixture.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;

class LiveCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    // Takes the address as a parameter so that a test can point the catalog at the running site or
    // at a port that refuses connections. A failed ASSERT returns from this function only; the
    // failure is recorded, but the test body goes on.
    void bind(const std::string& site_url)
    {
        util::http::Endpoints endpoints;
        endpoints.site = site_url;
        endpoints.ca_file = site.ca_file();
        auto catalog = core::SharedCatalog::create(
            testing::catalog_of({ testing::item("mcp:local", "Local", "mcp") }));
        auto made = live_catalog::LiveCatalog::create(temp.path(), catalog, endpoints);
        ASSERT_TRUE(made) << made.error();
        live = *made;
        native = std::make_shared<Native>(
            testing::test_machine(temp.path()), temp.path() / "state", catalog, std::nullopt, live);
        ASSERT_TRUE(bind_live_commands(dispatcher, native));
    }

    // Declared before site, which is built from its path. Members are destroyed in reverse order,
    // so the folder outlives the site.
    testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    std::shared_ptr<live_catalog::LiveCatalog> live;
    std::shared_ptr<Native> native;
};

TEST_F(LiveCommandsTest, ResolvingACompiledInItemAsksNothing)
{
    site.start();
    bind(site.base_url());
    Answer item = call("resolve_catalog_item", { { "id", "mcp:local" } });
    ASSERT_TRUE(item.ok) << item.value.dump();
    EXPECT_EQ(item.value["id"], "mcp:local");
    // An unknown id has its own message, and the empty request list below covers this call as well
    // as the first.
    EXPECT_EQ(
        call("resolve_catalog_item", { { "id", "mcp:none" } }).value, json("Catalog entry was not found."));
    EXPECT_TRUE(site.server().requests().empty());
}

TEST_F(LiveCommandsTest, ResolvingASiteItemReadsItsPageAndWritesNoFile)
{
    site.server().serve("/k/kit", 200,
        R"(<script type="application/json" id="kur-veri">{"codex":["codex mcp add kit --url https://mcp.example.com/mcp"],"antigravity":["https://mcp.example.com/mcp"]}</script>)",
        "text/html");
    site.start();
    bind(site.base_url());
    auto item = live_catalog::testing::live_item("kit");
    item.type = "mcp";
    // The slug kit picks the page /k/kit, while the command names the item by its id,
    // quv-live:kit.
    live->remember({ item, "kit" });
    Answer resolved = call("resolve_catalog_item", { { "id", "quv-live:kit" } });
    ASSERT_TRUE(resolved.ok) << resolved.value.dump();
    EXPECT_EQ(resolved.value["install"]["config"]["url"], "https://mcp.example.com/mcp");
    // Resolving must leave nothing in the state folder; a record belongs at this path only after
    // something stores it, such as the install in live_records_install_test.cpp.
    EXPECT_FALSE(std::filesystem::exists(live->record_path("quv-live:kit")));
}

TEST_F(LiveCommandsTest, ATopicInBracesAndUpperCaseIsSentLowerCaseAndHyphenated)
{
    site.server().serve("/api/comments", 200, R"({"comments":[]})", "application/json");
    site.start();
    bind(site.base_url());
    Answer comments
        = call("read_community_comments", { { "topic", "{6FA459EA-EE8A-3CA4-894E-DB77E160355E}" } });
    ASSERT_TRUE(comments.ok) << comments.value.dump();
    EXPECT_EQ(comments.value, json({ { "comments", json::array() } }));
    // The braces are gone, the letters are lower case, and the id follows the prefix konu with its
    // colon percent-encoded as %3A.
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
    // ordered_json keeps insertion order, so this pins agents as the first key of the answer.
    EXPECT_EQ(results.value.begin().key(), "agents");
    // Counts fall back to 0, but rating, success and tokens are null, so having no data can be
    // told from a real zero.
    EXPECT_EQ(results.value["totals"],
        json({ { "installs", 0 }, { "rating", nullptr }, { "reports", 0 }, { "success", nullptr },
            { "tokens", nullptr } }));
    EXPECT_FALSE(call("benchmark_market").ok);
    EXPECT_EQ(call("read_community", { { "query", json::object() } }).value, json("Invalid community page."));
    Answer wrong = call("read_benchmark", { { "query", { { "page", "one" } } } });
    EXPECT_FALSE(wrong.ok);
    // Only the argument's name is looked for, so the rest of the message may change without
    // breaking the test.
    EXPECT_NE(wrong.value.get<std::string>().find("query"), std::string::npos) << wrong.value.dump();
}

TEST_F(LiveCommandsTest, QueriesMayComeAsArrays)
{
    site.server().serve("/api/konular", 200, R"({"items":[],"more":false})", "application/json");
    site.start();
    bind(site.base_url());
    // Array elements are read by position: the empty first one adds no parameter, duyuru becomes
    // kanal and 4 becomes sayfa. The request also carries sira=gundem, which the array does not
    // name.
    Answer page = call("read_community", { { "query", json::array({ "", "duyuru", 4 }) } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value, json({ { "items", json::array() }, { "more", false } }));
    EXPECT_EQ(site.server().requests().back().target, "/api/konular?sayfa=4&sira=gundem&kanal=duyuru");
}

} // namespace
} // namespace quv::shell
