/*
 * Checks that the catalog document made by the generator has a fixed size and mix and comes out
 * the same each time. The document is read as a catalog and tallied by count, once as read and
 * once after add_install_recipes, which shows what that step adds. The numbers are exact, so a
 * change to the generator's mix has to change them too.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/catalog/item.h"
#include "generate_catalog.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

struct Counts {
    std::size_t skills = 0;
    std::size_t registry_skills = 0;
    std::size_t pinned_skills = 0;
    std::size_t servers_from_registry = 0;
    std::size_t remote_recipes = 0;
    std::size_t stars = 0;
    std::size_t licences = 0;
    std::size_t featured = 0;
    // Items with a clawhub id that hold a recipe; as read there are none.
    std::size_t registry_recipes = 0;
};

Counts count(const Catalog& catalog)
{
    Counts counts;
    for (const auto& item : catalog.items) {
        bool registry = item.id.starts_with("skill:clawhub:");
        // Adding a bool adds one when it is true, and an item may count in several fields.
        counts.skills += item.type == "skill";
        counts.registry_skills += registry;
        counts.servers_from_registry += item.type == "mcp" && item.repo.empty();
        counts.stars += item.stars.has_value();
        counts.licences += item.license.has_value();
        counts.featured += item.featured;
        // The tallies below look inside the recipe, so an item without one has to stop here.
        if (!item.install)
            continue;
        const auto& kind = (*item.install)["kind"];
        counts.pinned_skills += kind == "skill" && item.install->contains("revision");
        counts.remote_recipes += kind == "mcp";
        counts.registry_recipes += registry;
    }
    return counts;
}

// The generated document stands in for the shipped one in benchmarks, so it
// must keep that document's shape.
TEST(GeneratedCatalog, HasTheShapeOfTheShippedDocument)
{
    std::string text = tools::generate_catalog_document();
    EXPECT_GT(text.size(), 9'500'000u);
    EXPECT_LT(text.size(), 11'000'000u);
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, Catalog::read(text));
    ASSERT_EQ(catalog.items.size(), 20'000u);
    std::set<std::string> ids;
    for (const auto& item : catalog.items)
        ids.insert(item.id);
    // The set drops repeats, so the full 20,000 means that no id occurs twice.
    EXPECT_EQ(ids.size(), 20'000u);

    Counts before = count(catalog);
    EXPECT_EQ(before.skills, 10'000u);
    EXPECT_EQ(before.registry_skills, 8'910u);
    EXPECT_EQ(before.pinned_skills, 1'052u);
    EXPECT_EQ(before.servers_from_registry, 5'036u);
    EXPECT_EQ(before.remote_recipes, 7'210u);
    EXPECT_EQ(before.stars, 4'995u);
    EXPECT_EQ(before.licences, 615u);
    EXPECT_EQ(before.featured, 3u);
    EXPECT_EQ(before.registry_recipes, 0u);

    catalog.add_install_recipes();
    // 13 of the 8,910 registry skills (8,910 - 8,897) still have no recipe, so the document also
    // covers items that do not qualify.
    EXPECT_EQ(count(catalog).registry_recipes, 8'897u);
}

TEST(GeneratedCatalog, IsTheSameOnEveryCall)
{
    // Holds only while the generator takes nothing from the clock or from unseeded random numbers.
    EXPECT_EQ(tools::generate_catalog_document(), tools::generate_catalog_document());
}

} // namespace
} // namespace quv::core
