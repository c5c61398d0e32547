/*
 * Runs the suggestion filter on rows parsed from JSON and compares the titles that survive. The
 * fixture holds what the rows are checked against: a catalog with a single pick, a live catalog
 * whose endpoints cannot be reached, and the installation records. Each test adds the agent or the
 * project's own tools through `kept_titles`, which also notes the catalog item each kept row was
 * matched to.
 */
#include "find_skill/lookup/filter.h"

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "live_catalog/live_fixture.h"
#include "support/temp_folder.h"
#include "util/json/read.h"

namespace quv::find_skill {
namespace {

// The catalog id has a prefix that the pick's own id lacks. A suggestion names the bare
// "react-kit", and the filter has to get from there to "quv-pick:react-kit".
core::Item react_kit_pick()
{
    auto pick = testing::item("quv-pick:react-kit", "React kit");
    pick.pick = core::PickInfo { .id = "react-kit" };
    return pick;
}

// Going through the JSON reader lets a test row leave out fields such as `source` or `slug`, as
// some rows here do.
Suggestion suggestion_of(const std::string& json)
{
    return util::json::read_text<Suggestion>(json).value();
}

core::Installed record_of(std::string item_id, std::string agent_id)
{
    core::Installed record;
    record.item_id = std::move(item_id);
    record.agent_id = std::move(agent_id);
    return record;
}

class Filter : public ::testing::Test {
protected:
    std::vector<std::string> kept_titles(std::vector<Suggestion> suggestions,
        std::optional<std::string> agent, const project::Installed* in_project = nullptr)
    {
        auto kept = filter_suggestions(std::move(suggestions),
            { .catalog = shared->items(),
                .live = live.get(),
                .records = records,
                .project = in_project,
                .agent = agent });
        std::vector<std::string> titles;
        for (const auto& suggestion : kept) {
            titles.push_back(suggestion.title);
            // A kept row without an item adds an empty text, which keeps `items` in step with the
            // titles. The list is not cleared between calls, so it matches the titles only in a
            // test with one call.
            items.push_back(suggestion.item ? suggestion.item->id : "");
        }
        return titles;
    }

    testing::TempFolder temp;
    std::shared_ptr<const core::SharedCatalog> shared
        = live_catalog::testing::shared_of({ react_kit_pick() });
    // Created from `temp` and `shared`, so it must stay declared after both; it is also destroyed
    // before the folder it was given.
    std::shared_ptr<live_catalog::LiveCatalog> live = live_catalog::LiveCatalog::create(
        temp.path(), shared, live_catalog::testing::unreachable_endpoints())
                                                          .value();
    std::vector<core::Installed> records;
    std::vector<std::string> items;
};

// Three of eight rows stay. "react-kit" leads to the catalog's pick, the product row passes
// without an item, and "pg-tools" becomes a live item. The others fall to a prefixed id, a slash
// in the slug, the type "any", a foreign source and a missing key.
TEST_F(Filter, checks_keys_and_kinds)
{
    auto titles = kept_titles(
        {
            suggestion_of(
                R"({"source": "quv", "id": "react-kit", "title": "pick", "type": "skill", "fits": [0]})"),
            suggestion_of(
                R"({"source": "quv", "id": "p:react-kit", "title": "prefixed", "type": "skill", "fits": [0]})"),
            suggestion_of(R"({"slug": "owner/tool", "title": "slash", "type": "skill", "fits": [0]})"),
            suggestion_of(R"({"slug": "pg-tools", "title": "any", "type": "any", "fits": [0]})"),
            suggestion_of(
                R"({"source": "github", "slug": "pg", "title": "other source", "type": "mcp", "fits": [0]})"),
            suggestion_of(R"({"title": "no key", "type": "mcp", "fits": [0]})"),
            suggestion_of(
                R"({"source": "product", "id": "paid_kit", "title": "product", "type": "skill", "fits": [0]})"),
            suggestion_of(R"({"slug": "pg-tools", "title": "PG tools", "type": "mcp", "fits": [0]})"),
        },
        std::nullopt);
    EXPECT_EQ(titles, (std::vector<std::string> { "pick", "product", "PG tools" }));
    EXPECT_EQ(items, (std::vector<std::string> { "quv-pick:react-kit", "", "quv-live:pg-tools" }));
    // The site's row is kept so that it can be installed.
    ASSERT_TRUE(live->find("quv-live:pg-tools"));
}

// The record ties the pick to codex, so claude is still offered it and codex is not. With no agent
// chosen, a record for any agent is enough to drop it.
TEST_F(Filter, drops_what_the_application_installed_for_the_agent)
{
    records = { record_of("quv-pick:react-kit", "codex") };
    auto pick = suggestion_of(
        R"({"source": "quv", "id": "react-kit", "title": "pick", "type": "skill", "fits": [0]})");
    EXPECT_EQ(kept_titles({ pick }, "claude"), (std::vector<std::string> { "pick" }));
    EXPECT_EQ(kept_titles({ pick }, "codex"), (std::vector<std::string> {}));
    EXPECT_EQ(kept_titles({ pick }, std::nullopt), (std::vector<std::string> {}));
}

// The first list holds the project's skills, the second its MCP servers, and each is compared only
// with rows of its kind: "playwright-testing" is dropped as a skill but kept as an MCP server. The
// last row goes although its slug "pg" is not in the list, so a differing slug alone does not save
// a row.
TEST_F(Filter, drops_what_the_project_has)
{
    project::Installed in_project { { "playwright-testing" }, { "postgres" } };
    EXPECT_EQ(
        kept_titles(
            {
                suggestion_of(
                    R"({"slug": "playwright-testing", "title": "Playwright", "type": "skill", "fits": [0]})"),
                suggestion_of(
                    R"({"slug": "playwright-testing", "title": "Playwright MCP", "type": "mcp", "fits": [0]})"),
                suggestion_of(R"({"slug": "pg", "title": "Postgres", "type": "mcp", "fits": [0]})"),
            },
            std::nullopt, &in_project),
        (std::vector<std::string> { "Playwright MCP" }));
}

} // namespace
} // namespace quv::find_skill
