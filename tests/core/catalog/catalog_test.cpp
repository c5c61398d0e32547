/*
 * Checks the catalog document as a whole, then the catalog compiled into the program. Small texts
 * go through Catalog::read, for the members it takes and for the error text with its line and
 * column, and one catalog is written back. The last test reads the built-in catalog and passes
 * each recipe it finds to known_recipe, so a catalog shipped with a recipe of another form fails
 * here.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/catalog/item.h"
#include "support/result_assertions.h"
#include "util/json/write.h"

namespace quv::core {
namespace {

TEST(CatalogDocument, ReadsItsThreeMembersInAnyOrder)
{
    // The unknown member "extra" must not fail the read, and the time is kept as text with all its
    // digits.
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog,
        Catalog::read(R"({"generatedAt":"2026-11-08T15:58:35.116354Z","source":"here","extra":1,"items":[
            {"id":"mcp:io.x/y","name":"Y","description":"d","type":"mcp","author":"x","repo":"","source":"s",
             "install":{"kind":"mcp","config":{"type":"http","url":"https://y.example/mcp"}}}]})"));
    EXPECT_EQ(catalog.generated_at, "2026-11-08T15:58:35.116354Z");
    EXPECT_EQ(catalog.source, "here");
    ASSERT_EQ(catalog.items.size(), 1u);
    EXPECT_EQ((*catalog.items[0].install)["config"]["url"], "https://y.example/mcp");
}

TEST(CatalogDocument, WritesTheShortMembersFirst)
{
    // The braces give the items first, then the source and the time; the writing puts the items
    // last.
    Catalog catalog { {}, "here", "2026-11-08T15:58:35.116354Z" };
    EXPECT_EQ(util::json::write_text(catalog),
        R"({"generatedAt":"2026-11-08T15:58:35.116354Z","source":"here","items":[]})");
}

struct CatalogError {
    const char* label;
    const char* text;
    const char* error;
};

// gtest finds this by the type's namespace and prints the label for a case; without it a failure
// would show the struct's raw bytes.
void PrintTo(const CatalogError& c, std::ostream* out)
{
    *out << c.label;
}

class CatalogErrors : public testing::TestWithParam<CatalogError> { };

TEST_P(CatalogErrors, FailTheWholeRead)
{
    QUV_ASSERT_ERROR(Catalog::read(GetParam().text), GetParam().error);
}

// An array is read as the members in order, so the 1 in "[1]" stands where the items belong. A
// missing member is noticed only at the closing brace, column 32 in the first case, and a repeated
// key right after the key itself: {"source":"a","source" is 22 characters long.
INSTANTIATE_TEST_SUITE_P(Cases, CatalogErrors,
    testing::Values(CatalogError { "no_items", R"({"generatedAt":"t","source":"s"})",
                        "missing field `items` at line 1 column 32" },
        CatalogError {
            "not_an_object", "[1]", "invalid type: integer `1`, expected a sequence at line 1 column 2" },
        CatalogError { "string", R"("catalog")",
            "invalid type: string \"catalog\", expected struct Catalog at line 1 column 9" },
        CatalogError { "bad_item", "{\"items\":[\n  {\"id\":7}\n]}",
            "invalid type: integer `7`, expected a string at line 2 column 9" },
        CatalogError { "item_of_wrong_type", R"({"items":[null]})",
            "invalid type: null, expected struct Item at line 1 column 14" },
        CatalogError { "repeated_key", R"({"source":"a","source":"b"})",
            "duplicate field `source` at line 1 column 22" },
        CatalogError { "trailing", R"({"items":[],"source":"s","generatedAt":"t"}})",
            "trailing characters at line 1 column 44" },
        CatalogError { "truncated_string", R"({"items":[],"source":"s)",
            "EOF while parsing a string at line 1 column 23" },
        CatalogError { "truncated_list", "{\"items\":[\n", "EOF while parsing a list at line 2 column 0" },
        CatalogError {
            "truncated", R"({"items":[],"source":"s")", "EOF while parsing an object at line 1 column 24" }));

// Every recipe the install can meet in the shipped catalog must have one of
// the three forms it knows.
bool known_recipe(const Item& item)
{
    // The item must have a recipe; the caller checks that before calling.
    const InstallRecipe& recipe = *item.install;
    // Counting the members refuses an extra one, which the checks of the values alone would let
    // through.
    if (recipe.value("kind", "") == "mcp")
        return recipe.size() == 2 && recipe["config"].size() == 2
            && recipe["config"].value("type", "") == "http"
            && recipe["config"].value("url", "").starts_with("https://");
    // Compared whole with what clawhub_recipe derives from the same item, so a recipe that has
    // drifted from the item's source is refused.
    if (recipe.value("provider", "") == "clawhub")
        return recipe == *clawhub_recipe(item);
    // A pinned GitHub skill, optionally naming the folder to install into.
    std::size_t members = 4 + (recipe.contains("folder") && recipe["folder"].is_string());
    // The four members are kind, repo, revision and directory, and a text "folder" makes five. A
    // folder of another type is not counted, so the size no longer fits. The id must end in the
    // directory: "skill:acme/tools:pdf/SKILL.md" goes with "pdf".
    return recipe.size() == members && recipe.value("kind", "") == "skill"
        && recipe.value("repo", "") == item.repo && recipe.value("revision", "").size() == 40
        && item.id.ends_with(":" + recipe.value("directory", "") + "/SKILL.md");
}

TEST(BuiltinCatalog, ReadsWithDistinctIdsAndKnownRecipes)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, read_builtin_catalog());
    EXPECT_EQ(catalog.source, "QUV skills yerel katalog arşivi");
    // Without this an empty catalog would pass, as the loop would check nothing.
    ASSERT_FALSE(catalog.items.empty());
    std::set<std::string> ids;
    for (const auto& item : catalog.items) {
        // insert reports false for an id already in the set, so a repeat fails under its own id.
        EXPECT_TRUE(ids.insert(item.id).second) << item.id;
        EXPECT_FALSE(item.author.empty()) << item.id;
        EXPECT_TRUE(item.type == "skill" || item.type == "mcp") << item.id;
        if (item.install) {
            EXPECT_TRUE(known_recipe(item)) << item.id << ": " << item.install->dump();
        }
    }
}

} // namespace
} // namespace quv::core
