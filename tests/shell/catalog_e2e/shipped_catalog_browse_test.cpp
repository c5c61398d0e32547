// The dashboard and the search over the catalog compiled into the program,
// through the command dispatcher.

#include <limits>

#include "shell/catalog_e2e/shipped_catalog_fixture.h"

namespace quv::testing {
namespace {

using ShippedCatalogBrowseTest = ShippedCatalogTest;

// Gives the match count of a query_catalog answer. A refused query is recorded as a failure
// without stopping the test and counts as 0, so "total" is not looked up in an error value.
std::uint64_t total_of(const dispatch::Answer& page)
{
    EXPECT_TRUE(page.ok) << page.value.dump();
    return page.ok ? page.value["total"].get<std::uint64_t>() : 0;
}

TEST_F(ShippedCatalogBrowseTest, OverviewCountsTheItemsByTypeAndCategory)
{
    auto overview = call("overview");
    ASSERT_TRUE(overview.ok) << overview.value.dump();
    const auto& value = overview.value;
    auto total = value["total"].get<std::uint64_t>();
    auto skills = value["skills"].get<std::uint64_t>();
    auto servers = value["mcp"].get<std::uint64_t>();
    // Lower bounds rather than exact counts, so the catalog may change size; the sum below still
    // ties both numbers to the total.
    EXPECT_GE(skills, 2000u);
    EXPECT_GE(servers, 2000u);
    EXPECT_EQ(skills + servers, total);
    EXPECT_EQ(value["source"], "QUV skills yerel katalog arşivi");
    EXPECT_TRUE(value["installed"].empty());
    // The total covers every match and not just the page, so a page of one item is enough to read
    // it.
    EXPECT_EQ(
        total_of(call("query_catalog", { { "query", { { "kind", "skill" }, { "pageSize", 1 } } } })), skills);
    EXPECT_EQ(
        total_of(call("query_catalog", { { "query", { { "kind", "mcp" }, { "pageSize", 1 } } } })), servers);

    // Every item has one category, listed most frequent first; the shipped
    // catalog is sorted into real categories, not left in the catch-all.
    const auto& categories = value["categories"];
    // Fatal, because the first entry is read right after.
    ASSERT_GT(categories.size(), 1u);
    EXPECT_LE(categories.size(), 20u);
    EXPECT_NE(categories[0][0], "diger");
    std::uint64_t counted = 0;
    // Starting from the largest value lets the first entry pass the descending check; equal
    // neighbours pass as well.
    auto previous = std::numeric_limits<std::uint64_t>::max();
    for (const auto& entry : categories) {
        auto count = entry[1].get<std::uint64_t>();
        EXPECT_LE(count, previous) << entry.dump();
        previous = count;
        counted += count;
        EXPECT_EQ(
            total_of(call("query_catalog", { { "query", { { "category", entry[0] }, { "pageSize", 1 } } } })),
            count)
            << entry.dump();
    }
    // An item counted under two categories, or under none, would move this sum away from the
    // total.
    EXPECT_EQ(counted, total);
}

TEST_F(ShippedCatalogBrowseTest, RegistrySkillsAreInstallableFromTheStart)
{
    auto item = call("get_item", { { "id", "skill:clawhub:steipete/apple-notes" } });
    ASSERT_TRUE(item.ok) << item.value.dump();
    // Parsing the dump again gives both sides the same JSON type, one that sorts its keys, so the
    // order of the fields in the answer does not matter.
    EXPECT_EQ(nlohmann::json::parse(item.value["install"].dump()),
        (nlohmann::json { { "kind", "skill" }, { "provider", "clawhub" }, { "owner", "steipete" },
            { "slug", "apple-notes" } }));
}

struct Search {
    const char* text;
    const char* kind;
    const char* top_hit;
};

// Each Search runs as a test of its own with a fresh home and runtime, while the catalog is read
// once for all of them.
class ShippedCatalogSearchTest : public ShippedCatalogTest, public ::testing::WithParamInterface<Search> { };

TEST_P(ShippedCatalogSearchTest, FindsWellKnownItemsByName)
{
    const auto& search = GetParam();
    // When nothing matched the hit is null; looking up "id" in it then gives null, so the
    // comparison fails instead of throwing.
    auto hit = top_hit({ { "search", search.text }, { "kind", search.kind } });
    EXPECT_EQ(hit["id"], search.top_hit) << hit.dump();
}

// Only the first hit counts, so these rows depend on the ranking as well as on the catalog. The
// last row searches both types at once and still expects a server on top.
INSTANTIATE_TEST_SUITE_P(Names, ShippedCatalogSearchTest,
    ::testing::Values(Search { "pdf", "skill", "skill:anthropics/skills:skills/pdf/SKILL.md" },
        Search { "skill-creator", "skill", "skill:anthropics/skills:skills/skill-creator/SKILL.md" },
        Search { "brainstorming", "skill", "skill:obra/superpowers:skills/brainstorming/SKILL.md" },
        Search { "Apple Notes", "skill", "skill:clawhub:steipete/apple-notes" },
        Search { "github", "mcp", "mcp:io.github.github/github-mcp-server" },
        Search { "playwright", "mcp", "mcp:io.github.microsoft/playwright-mcp" },
        Search { "sentry", "mcp", "mcp:dev.sentry.mcp/sentry" },
        Search { "atlassian", "all", "mcp:com.atlassian.mcp/atlassian" }));

} // namespace
} // namespace quv::testing
