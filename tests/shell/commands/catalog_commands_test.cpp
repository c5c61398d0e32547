/*
 * Runs the catalog commands through a dispatcher over a small made-up catalog and checks their
 * answers as JSON. The first overview loads the saved workspace; until it has succeeded, changes
 * are refused, while queries and item lookups work without it. Favourites belong to the account
 * that is signed in at the moment of each call, which the fixture supplies through a callback.
 * Tests that need a damaged state folder write it before the first command, since that is when it
 * is read.
 */
#include "shell/commands/catalog_commands.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

class CatalogCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        // Thirty servers and one skill, 31 items in all; the paging and total checks below rely on
        // these numbers.
        std::vector<core::Item> items;
        for (int i = 0; i < 30; ++i)
            items.push_back(
                testing::item("mcp:server-" + std::to_string(i), "Server " + std::to_string(i), "mcp"));
        items.push_back(testing::item("skill:a/b:pdf/SKILL.md", "pdf"));
        native = std::make_shared<Native>(testing::test_machine(temp.path()), temp.path() / "state",
            core::SharedCatalog::create(testing::catalog_of(std::move(items))), std::nullopt);
        // The callback reads `account` anew whenever it is asked, so a test switches accounts by
        // assigning the member between two calls.
        ASSERT_TRUE(bind_catalog_commands(dispatcher, native, [this] { return account; }));
    }

    testing::TempFolder temp;
    std::shared_ptr<Native> native;
    // The site account signed in now; none at first.
    std::string account;
};

// Covers the same changes before and after loading, to show that the overview is what unlocks
// them.
TEST_F(CatalogCommandsTest, ChangesWaitForTheFirstOverview)
{
    const std::string not_loaded(workspace_not_loaded);
    EXPECT_EQ(
        call("save_preferences", { { "preferences", { { "theme", "dark" } } } }).value, json(not_loaded));
    // The item exists, so the refusal comes from the workspace; the unknown id below is reported
    // as not found even though nothing is loaded, so that check comes first.
    EXPECT_EQ(call("toggle_favorite", { { "id", "mcp:server-1" } }).value, json(not_loaded));
    EXPECT_EQ(
        call("toggle_favorite", { { "id", "mcp:nowhere" } }).value, json("Catalog entry was not found."));

    Answer overview = call("overview");
    ASSERT_TRUE(overview.ok) << overview.value.dump();
    EXPECT_EQ(overview.value["total"], 31);
    EXPECT_TRUE(overview.value["installed"].empty());
    EXPECT_FALSE(overview.value.contains("recoveryWarning"));

    Answer saved = call("save_preferences", { { "preferences", { { "theme", "dark" } } } });
    ASSERT_TRUE(saved.ok) << saved.value.dump();
    EXPECT_EQ(saved.value["theme"], "dark");
    // Only the theme was sent; the answer holds the complete preferences, with the layout at its
    // default.
    EXPECT_EQ(saved.value["layout"], "grid");
    // The answer is the whole list after the change, so the second toggle of the same id leaves it
    // empty.
    EXPECT_EQ(call("toggle_favorite", { { "id", "mcp:server-1" } }).value, json::array({ "mcp:server-1" }));
    EXPECT_EQ(call("toggle_favorite", { { "id", "mcp:server-1" } }).value, json::array());
    EXPECT_TRUE(fs::exists(temp.path() / "state" / "state.json"));
}

TEST_F(CatalogCommandsTest, AnUnreadableStateFileLeavesTheWorkspaceEmpty)
{
    fs::create_directories(temp.path() / "state");
    std::ofstream(temp.path() / "state" / "state.json") << "{ not json";
    Answer overview = call("overview");
    EXPECT_FALSE(overview.ok);
    // The failed overview has not loaded anything, so changes are still refused afterwards.
    EXPECT_EQ(call("save_preferences", { { "preferences", json::object() } }).value,
        json(std::string(workspace_not_loaded)));
    // A query reports the very same error as the overview instead of answering without the saved
    // state.
    EXPECT_EQ(call("query_catalog", { { "query", json::object() } }).value, overview.value);
}

TEST_F(CatalogCommandsTest, AFailedRecoveryIsAWarningNotAFailure)
{
    fs::create_directories(temp.path() / "state");
    // This file is damaged while state.json is simply absent, so the recovery fails but loading
    // the workspace does not.
    std::ofstream(temp.path() / "state" / "pending-agent-change.json") << "{ broken";
    Answer overview = call("overview");
    ASSERT_TRUE(overview.ok) << overview.value.dump();
    ASSERT_TRUE(overview.value.contains("recoveryWarning"));
    EXPECT_FALSE(overview.value["recoveryWarning"].get<std::string>().empty());
    // The workspace is loaded all the same.
    EXPECT_TRUE(call("save_preferences", { { "preferences", { { "layout", "list" } } } }).ok);
}

TEST_F(CatalogCommandsTest, QueriesPageTheLocalCatalog)
{
    // Pages count from 0: of the 30 servers, page 0 holds 1 to 12, page 1 holds 13 to 24 and page
    // 2 the remaining 6, while the total stays 30.
    Answer page
        = call("query_catalog", { { "query", { { "kind", "mcp" }, { "page", 2 }, { "pageSize", 12 } } } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["total"], 30);
    EXPECT_EQ(page.value["items"].size(), 6u);
    EXPECT_EQ(page.value["origin"], "offline");

    Answer by_author = call("query_catalog", { { "query", { { "sort", "author" } } } });
    EXPECT_EQ(by_author.value["origin"], "local");

    Answer wrong = call("query_catalog", { { "query", { { "page", "two" } } } });
    EXPECT_FALSE(wrong.ok);
    // Finding the text at position 0 makes this a prefix check, which leaves the rest of the
    // message open.
    EXPECT_EQ(wrong.value.get<std::string>().rfind(
                  "invalid args `query` for command `query_catalog`: invalid type", 0),
        0u)
        << wrong.value.dump();
}

TEST_F(CatalogCommandsTest, AddFavoritesStopsAfterTheTwoHundredthKeptId)
{
    // Adding favourites is a change, so the workspace has to be loaded first.
    ASSERT_TRUE(call("overview").ok);
    ASSERT_EQ(call("add_favorites", { { "ids", { "quv-live:first" } } }).value, json::array({ "quv-live:first" }));
    // The id already present is kept by the filter and so counts.
    json ids = json::array({ "quv-live:first", "mcp:server-1" });
    for (int i = 0; i < 200; ++i)
        ids.push_back("quv-live:n" + std::to_string(i));
    Answer added = call("add_favorites", { { "ids", ids } });
    ASSERT_TRUE(added.ok) << added.value.dump();
    ASSERT_EQ(added.value.size(), 200u);
    // Of the 202 ids sent, "mcp:server-1" is dropped by the filter and takes no place.
    // "quv-live:first" takes one of the 200, which leaves 199 for n0 to n198; n199 is cut off.
    EXPECT_EQ(added.value.back(), "quv-live:n198");
}

// Two accounts signed in on one computer in turn: each sees and changes only
// its own favourites; what was marked while no one was signed in goes to the
// first account that signs in.
TEST_F(CatalogCommandsTest, EachSignedInAccountHasItsOwnFavourites)
{
    ASSERT_TRUE(call("overview").ok);
    ASSERT_EQ(call("toggle_favorite", { { "id", "mcp:server-1" } }).value, json::array({ "mcp:server-1" }));
    auto favourites = [&] { return call("overview").value["favorites"]; };
    // Reads the favourites through the query filter, to show that it follows the account as the
    // overview does. A page of 40 holds the whole catalog of 31 items.
    auto favourites_only = [&] {
        json ids = json::array();
        auto page = call("query_catalog", { { "query", { { "favoritesOnly", true }, { "pageSize", 40 } } } });
        for (const auto& item : page.value["items"])
            ids.push_back(item["id"]);
        return ids;
    };

    account = "u-ada";
    // The first account to sign in takes over the mark made while signed out.
    EXPECT_EQ(favourites(), json::array({ "mcp:server-1" }));
    EXPECT_EQ(call("toggle_favorite", { { "id", "mcp:server-2" } }).value, json::array({ "mcp:server-1", "mcp:server-2" }));

    account = "u-bo";
    // The earlier mark already went to the first account, so the second one starts empty.
    EXPECT_EQ(favourites(), json::array());
    EXPECT_EQ(favourites_only(), json::array());
    EXPECT_EQ(call("add_favorites", { { "ids", { "quv-live:slides" } } }).value, json::array({ "quv-live:slides" }));

    account = "u-ada";
    EXPECT_EQ(favourites(), json::array({ "mcp:server-1", "mcp:server-2" }));
    EXPECT_EQ(favourites_only(), json::array({ "mcp:server-1", "mcp:server-2" }));
    // Signed out again, the list is empty: the early mark was moved to the account, not copied.
    account.clear();
    EXPECT_EQ(favourites(), json::array());
}

TEST_F(CatalogCommandsTest, GetItemAnswersTheRecordOrNotFound)
{
    Answer item = call("get_item", { { "id", "skill:a/b:pdf/SKILL.md" } });
    ASSERT_TRUE(item.ok);
    EXPECT_EQ(item.value["name"], "pdf");
    // The record keeps its own field order, with the id first, rather than sorted keys, which
    // would put other fields ahead of it.
    EXPECT_EQ(item.value.begin().key(), "id");
    // Ids are compared with their case, so this one matches nothing.
    EXPECT_EQ(
        call("get_item", { { "id", "SKILL:a/b:pdf/SKILL.md" } }).value, json("Catalog entry was not found."));
}

} // namespace
} // namespace quv::shell
