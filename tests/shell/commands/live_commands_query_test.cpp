/*
 * Follows catalog queries and item lookups through their three origins: the live site, the local
 * catalog, and the local catalog used because the site cannot be reached. SetUp starts a fake site
 * whose listing holds one row, and bind() builds a fresh Native and dispatcher over the same state
 * folder. Calling bind() again therefore acts as a restart, after which only what was written to
 * disk is still known. Request counts on the site show whether an answer came from the network or
 * from what was already held.
 */
#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "fakes/http/scripted_server.h"
#include "fakes/site/fake_site.h"
#include "shell/commands/catalog_commands.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;

// One process's dispatcher; a restart is a new one.
struct Commands : testing::CommandHarness {
    using CommandHarness::call;
    using CommandHarness::dispatcher;
};

// The catalog commands with a live catalog that asks the loopback site.
class LiveQueryTest : public ::testing::Test {
protected:
    // Goes through the pointer on every call, so a test that binds again talks to the new
    // dispatcher without further changes.
    Answer call(std::string_view name, const nlohmann::json& arguments = nlohmann::json::object())
    {
        return commands->call(name, arguments);
    }

    void SetUp() override
    {
        // The request is ignored and the same single row comes back for any search. The lookup
        // tests rely on this: a row in the reply does not yet mean that it is the item asked for.
        site.serve_catalog([](const httplib::Request&) {
            return nlohmann::json { { "page", 1 }, { "more", false }, { "total", 1 },
                { "items",
                    nlohmann::json::array({ { { "slug", "site-kit" }, { "type", "skill" },
                        { "title", "Site kit" }, { "repo", "owner/site-kit" } } }) } };
        });
        site.serve_counts({ { "total", 10 } });
        // Gives the site a session it would know, although the search test expects every request
        // to arrive with no Cookie header.
        site.add_session("token", { { "id", "u1" } });
        site.start();
        bind(site.base_url());
    }

    // Replaces native and commands but keeps temp, so the state folder carries over. The catalog
    // is built anew from two local items, with the pick placed in front.
    void bind(const std::string& site_url)
    {
        std::vector<core::Item> items { testing::item("mcp:local", "Local server", "mcp") };
        auto pick = testing::item("quv-pick:kit-pack", "kit-pack");
        pick.pick = core::PickInfo {};
        pick.pick->id = "kit-pack";
        items.insert(items.begin(), pick);
        auto catalog = core::SharedCatalog::create(testing::catalog_of(std::move(items)));
        util::http::Endpoints endpoints;
        endpoints.site = site_url;
        endpoints.github_web = "https://github.example";
        endpoints.ca_file = site.ca_file();
        auto live = live_catalog::LiveCatalog::create(temp.path() / "state", catalog, endpoints);
        ASSERT_TRUE(live) << live.error();
        native = std::make_shared<Native>(
            testing::test_machine(temp.path()), temp.path() / "state", catalog, std::nullopt, *live);
        commands = std::make_unique<Commands>();
        ASSERT_TRUE(bind_catalog_commands(commands->dispatcher, native));
    }

    // Counts the listing requests since the site started. Tests take the number before a step and
    // compare it afterwards.
    std::size_t catalog_requests() { return site.server().hits("/api/catalog"); }

    testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    std::shared_ptr<Native> native;
    std::unique_ptr<Commands> commands;
};

TEST_F(LiveQueryTest, ASearchAnswersLiveWithThePicksFirst)
{
    // The total of 2 is the site's one row plus the one pick that matches "kit". The local server
    // does not match and is absent, and the pick stands before the site's row.
    Answer page = call("query_catalog", { { "query", { { "search", "kit" } } } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["origin"], "live");
    ASSERT_EQ(page.value["items"].size(), 2u);
    EXPECT_EQ(page.value["items"][0]["id"], "quv-pick:kit-pack");
    EXPECT_EQ(page.value["items"][1]["id"], "quv-live:site-kit");
    EXPECT_EQ(page.value["total"], 2);
    for (const auto& request : site.server().requests())
        EXPECT_EQ(request.header("Cookie"), "");
    // The row is known now, by id, without asking again.
    EXPECT_EQ(call("get_item", { { "id", "quv-live:site-kit" } }).value["repo"], "owner/site-kit");
}

TEST_F(LiveQueryTest, LocalOnlyFiltersNeverAskTheSite)
{
    // Each of these filters is enough by itself to keep a query local. The count of zero after the
    // loop covers all five together.
    for (json query : { json { { "sort", "author" } }, json { { "author", "x" } }, json { { "tag", "t" } },
             json { { "onlyReady", true } }, json { { "favoritesOnly", true } } }) {
        Answer page = call("query_catalog", { { "query", query } });
        ASSERT_TRUE(page.ok) << page.value.dump();
        EXPECT_EQ(page.value["origin"], "local") << query.dump();
    }
    EXPECT_EQ(catalog_requests(), 0u);
    // Spelled with a capital, "Author" is not taken as the local sort, so this query goes to the
    // site like any other.
    EXPECT_EQ(call("query_catalog", { { "query", { { "sort", "Author" } } } }).value["origin"], "live");
}

TEST_F(LiveQueryTest, AStoppedSiteAnswersTheLocalPageAsOffline)
{
    // Nothing listens on this port, so the connection is refused at once. The query still succeeds
    // with local items, and only the origin tells the page that the site was not reached.
    bind("https://127.0.0.1:" + std::to_string(fakes::refused_port()));
    Answer page = call("query_catalog", { { "query", { { "search", "local" } } } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["origin"], "offline");
    ASSERT_EQ(page.value["items"].size(), 1u);
    EXPECT_EQ(page.value["items"][0]["id"], "mcp:local");
}

// A link names a site item by its slug before any listing has met it: the
// site's catalog is searched for the slug, and its row with exactly that slug
// is the item. A row with another slug is not, only site ids are looked up,
// and a site that cannot be asked leaves the item not found.
TEST_F(LiveQueryTest, AnItemALinkNamesIsLookedUpOnTheSiteBySlug)
{
    Answer item = call("get_item", { { "id", "quv-live:site-kit" } });
    ASSERT_TRUE(item.ok) << item.value.dump();
    EXPECT_EQ(item.value["name"], "Site kit");
    EXPECT_EQ(site.server().requests().back().target, "/api/catalog?sayfa=1&q=site-kit");
    // The first lookup asked the site. The second must be answered from memory, which the
    // unchanged count proves.
    auto asked = catalog_requests();
    EXPECT_EQ(call("get_item", { { "id", "quv-live:site-kit" } }).value["name"], "Site kit");
    EXPECT_EQ(catalog_requests(), asked);

    // The site answers this search with its "site-kit" row. The slug differs from "site", so the
    // row is rejected and the item stays not found.
    EXPECT_EQ(call("get_item", { { "id", "quv-live:site" } }).value, json("Catalog entry was not found."));
    asked = catalog_requests();
    // The first two ids lack the site prefix, the third has an empty slug and the last contains a
    // dot. They are turned down without a request.
    for (const char* id : { "mcp:none", "site-kit", "quv-live:", "quv-live:a.b" })
        EXPECT_EQ(call("get_item", { { "id", id } }).value, json("Catalog entry was not found.")) << id;
    EXPECT_EQ(catalog_requests(), asked);

    // The item was found before, but it was not made a favourite, so the new process has no stored
    // record of it and cannot ask the site.
    bind("https://127.0.0.1:" + std::to_string(fakes::refused_port()));
    EXPECT_EQ(
        call("get_item", { { "id", "quv-live:site-kit" } }).value, json("Catalog entry was not found."));
}

TEST_F(LiveQueryTest, AFavouritedSiteItemSurvivesARestart)
{
    ASSERT_TRUE(call("overview").ok);
    ASSERT_TRUE(call("query_catalog", { { "query", { { "search", "kit" } } } }).ok);
    Answer marked = call("toggle_favorite", { { "id", "quv-live:site-kit" } });
    ASSERT_TRUE(marked.ok) << marked.value.dump();
    EXPECT_EQ(marked.value, json::array({ "quv-live:site-kit" }));

    // A new process: nothing in memory, the site unasked.
    bind(site.base_url());
    // Counted after the restart. From here on the item and the favourites list must come from the
    // state folder, so the number may not grow.
    auto asked = catalog_requests();
    Answer item = call("get_item", { { "id", "quv-live:site-kit" } });
    ASSERT_TRUE(item.ok) << item.value.dump();
    EXPECT_EQ(item.value["name"], "Site kit");
    Answer favorites = call("query_catalog", { { "query", { { "favoritesOnly", true } } } });
    ASSERT_TRUE(favorites.ok) << favorites.value.dump();
    ASSERT_EQ(favorites.value["items"].size(), 1u);
    EXPECT_EQ(favorites.value["items"][0]["id"], "quv-live:site-kit");
    EXPECT_EQ(favorites.value["origin"], "local");
    EXPECT_EQ(catalog_requests(), asked);
}

TEST_F(LiveQueryTest, AddedFavouritesStoreTheSiteRecordsTheyName)
{
    ASSERT_TRUE(call("overview").ok);
    ASSERT_TRUE(call("query_catalog", { { "query", { { "search", "kit" } } } }).ok);
    // The site item is known from the search above and is the only id in the answer; the local
    // item and the malformed site id are left out. Adding it also writes its record to disk, which
    // is what lets a later process show it without the site.
    Answer added = call("add_favorites", { { "ids", { "quv-live:site-kit", "mcp:local", "quv-live:a.b" } } });
    ASSERT_TRUE(added.ok) << added.value.dump();
    EXPECT_EQ(added.value, json::array({ "quv-live:site-kit" }));
    EXPECT_TRUE(std::filesystem::exists(native->live()->record_path("quv-live:site-kit")));
}

} // namespace
} // namespace quv::shell
