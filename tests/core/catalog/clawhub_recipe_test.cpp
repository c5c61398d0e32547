#include <gtest/gtest.h>

#include "core/catalog/item.h"

namespace quv::core {
namespace {

Item registry_skill(std::string source, std::string type = "skill")
{
    Item item;
    // The id and the author name someone other than the addresses in the tests, so an owner or
    // slug taken from them would be noticed.
    item.id = "skill:clawhub:someone/else";
    item.type = std::move(type);
    item.author = "someone";
    item.source = std::move(source);
    return item;
}

TEST(ClawhubRecipe, RegistryPageGivesOwnerAndSlugFromTheAddress)
{
    auto recipe = clawhub_recipe(registry_skill("https://clawhub.ai/acme/skills/pdf-tools"));
    ASSERT_TRUE(recipe);
    EXPECT_EQ(*recipe,
        (InstallRecipe {
            { "kind", "skill" }, { "provider", "clawhub" }, { "owner", "acme" }, { "slug", "pdf-tools" } }));
    // The text has its keys in alphabetical order, not in the order given above: "owner" comes
    // before "provider".
    EXPECT_EQ(recipe->dump(), R"({"kind":"skill","owner":"acme","provider":"clawhub","slug":"pdf-tools"})");
}

TEST(ClawhubRecipe, SchemeAndHostCompareAfterLowerCasing)
{
    // Only the scheme and host ignore case. The owner keeps its capital and may hold an
    // underscore, whereas a slug with capitals is refused below.
    auto recipe = clawhub_recipe(registry_skill("HTTPS://ClawHub.AI/Acme_1/skills/pdf2"));
    ASSERT_TRUE(recipe);
    EXPECT_EQ((*recipe)["owner"], "Acme_1");
    EXPECT_EQ((*recipe)["slug"], "pdf2");
}

class NoRecipe : public testing::TestWithParam<const char*> { };

TEST_P(NoRecipe, ForSourcesThatDoNotQualify)
{
    EXPECT_FALSE(clawhub_recipe(registry_skill(GetParam())));
}

// The address is taken as written: "pdf%2Dtools" is not decoded into a good slug, and the path
// with ".." is not resolved into /acme/skills/pdf. Even an empty query after "?" disqualifies. The
// long slug and the long owner have 65 characters, one above the limit.
INSTANTIATE_TEST_SUITE_P(Cases, NoRecipe,
    testing::Values("https://clawhub.ai/acme/skills/pdf-tools?x=1",
        "https://clawhub.ai/acme/skills/pdf-tools?", "https://clawhub.ai/acme/skills/pdf-tools#top",
        "https://user@clawhub.ai/acme/skills/pdf-tools", "http://clawhub.ai/acme/skills/pdf-tools",
        "https://clawhub.ai/acme/skills/pdf-tools/", "https://example.com/acme/skills/pdf-tools",
        "https://www.clawhub.ai/acme/skills/pdf-tools", "https://clawhub.ai/acme/skills/pdf-tools/more",
        "https://clawhub.ai/acme/tools/pdf-tools", "https://clawhub.ai/ac.me/skills/pdf-tools",
        "https://clawhub.ai/acme/skills/PDF-Tools", "https://clawhub.ai/acme/skills/-pdf",
        "https://clawhub.ai/acme/skills/pdf--tools", "https://clawhub.ai/acme/skills/pdf%2Dtools",
        "https://clawhub.ai/ac%20me/skills/pdf", "https://clawhub.ai/acme/skills/../skills/pdf",
        "https://clawhub.ai/acme/skills/",
        "https://clawhub.ai/acme/skills/a123456789a123456789a123456789a123456789a123456789a123456789abcde",
        "https://clawhub.ai/a123456789a123456789a123456789a123456789a123456789a123456789abcde/skills/pdf",
        "clawhub.ai/acme/skills/pdf-tools", ""));

class ClawhubRecipeText : public testing::TestWithParam<const char*> { };

// The compact text kept for thousands of catalog items is the recipe as it
// is written, for the same sources.
TEST_P(ClawhubRecipeText, IsTheRecipeWrittenCompactly)
{
    auto item = registry_skill(GetParam());
    auto recipe = clawhub_recipe(item);
    auto text = clawhub_recipe_text(item);
    // Both must refuse the same sources. This assertion ends the test when they differ, so the
    // text is there whenever the recipe is.
    ASSERT_EQ(recipe.has_value(), text.has_value());
    if (recipe) {
        EXPECT_EQ(*text, recipe->dump());
    }
}

// The last two sources are refused in the table above, so agreement is checked on refusals too.
INSTANTIATE_TEST_SUITE_P(Cases, ClawhubRecipeText,
    testing::Values("https://clawhub.ai/acme/skills/pdf-tools", "HTTPS://ClawHub.AI/Acme_1/skills/pdf2",
        "https://clawhub.ai/a-b_C/skills/x-1", "https://clawhub.ai/acme/skills/pdf-tools?x=1",
        "https://clawhub.ai/acme/skills/PDF-Tools"));

TEST(ClawhubRecipe, OnlySkillsQualify)
{
    // The address is a good one in both calls, so the type alone decides, and it is compared with
    // its case.
    EXPECT_FALSE(clawhub_recipe(registry_skill("https://clawhub.ai/acme/skills/pdf-tools", "mcp")));
    EXPECT_FALSE(clawhub_recipe(registry_skill("https://clawhub.ai/acme/skills/pdf-tools", "Skill")));
}

TEST(ClawhubRecipe, LimitsAreInclusive)
{
    // 64 characters are still accepted, for owner and slug alike.
    std::string longest(64, 'a');
    EXPECT_TRUE(clawhub_recipe(registry_skill("https://clawhub.ai/" + longest + "/skills/" + longest)));
}

TEST(AddInstallRecipes, FillsOnlyItemsWithoutARecipe)
{
    // One item for each outcome: an empty recipe is filled, a present one is kept although its
    // source qualifies, and an owner with a dot leaves the item without a recipe.
    Catalog catalog;
    catalog.items.push_back(registry_skill("https://clawhub.ai/acme/skills/pdf-tools"));
    catalog.items.push_back(registry_skill("https://clawhub.ai/acme/skills/other"));
    catalog.items[1].install = InstallRecipe { { "kind", "skill" }, { "repo", "a/b" } };
    catalog.items.push_back(registry_skill("https://clawhub.ai/ac.me/skills/pdf"));
    catalog.add_install_recipes();
    EXPECT_EQ((*catalog.items[0].install)["slug"], "pdf-tools");
    EXPECT_EQ(*catalog.items[1].install, (InstallRecipe { { "kind", "skill" }, { "repo", "a/b" } }));
    EXPECT_FALSE(catalog.items[2].install);
}

} // namespace
} // namespace quv::core
