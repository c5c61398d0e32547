#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/catalog/item.h"
#include "support/result_assertions.h"
#include "util/json/read.h"

namespace quv::core {
namespace {

std::string item_with_recipe(std::string_view recipe)
{
    return fmt::format(
        R"({{"install":{},"id":"a","name":"n","description":"d","type":"skill","author":"x","repo":"","source":"s"}})",
        recipe);
}

// The install member of a written item.
std::string written_recipe(const Item& item)
{
    std::string text = write_item(item);
    auto start = text.find(R"("install":)") + 10;
    auto end = text.find(R"(,"featured":)");
    return text.substr(start, end - start);
}

class RecipesKeptAsText : public testing::TestWithParam<const char*> { };

// A recipe kept as its text converts and writes as the recipe read as JSON
// straight away did: keys sorted, numbers in their form, the last of a
// repeated key.
TEST_P(RecipesKeptAsText, ConvertAndWriteAsTheValueReadDirectly)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto item, read_item(item_with_recipe(GetParam())));
    QUV_ASSERT_OK_AND_ASSIGN(auto direct, util::json::read_text<InstallRecipe>(GetParam()));
    ASSERT_TRUE(item.install);
    EXPECT_EQ(*item.install, direct);
    EXPECT_EQ(item.install.value(), direct);
    EXPECT_EQ(item.install, StoredRecipe(direct));
    EXPECT_EQ(item.install.is_null(), direct.is_null());
    EXPECT_EQ(written_recipe(item), util::json::to_text(direct));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecipesKeptAsText,
    testing::Values(R"({"slug":"s", "kind" : "skill","owner":"o","provider":"clawhub"})",
        R"({"kind":"mcp","config":{"type":"stdio","command":"npx","args":["-y","@acme/x"],"env":{}}})",
        R"({"n":[-0,1.0,1e2,18446744073709551615,-9223372036854775808,1.5e-7,123456789012345678901]})",
        R"({"s":"tab\tquote\"slash\\ \u00fc \ud83d\ude00","t":true,"f":false,"z":null})",
        R"({"a":1,"a":2})", R"(["skill",{"b":1,"a":2}])", R"("text")", "7", "[]", "{}"));

// null is no recipe, as for an optional value.
TEST(StoredRecipe, NullReadsAsNone)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto item, read_item(item_with_recipe("null")));
    EXPECT_FALSE(item.install);
    EXPECT_EQ(written_recipe(item), "null");
}

// A recipe set to JSON null by code is a recipe that says "none".
TEST(StoredRecipe, SetToNullHoldsANullRecipe)
{
    Item item;
    item.install = nullptr;
    EXPECT_TRUE(item.install);
    EXPECT_TRUE(item.install.is_null());
    EXPECT_EQ(written_recipe(item), "null");
}

struct RecipeError {
    const char* label;
    const char* recipe;
};

void PrintTo(const RecipeError& c, std::ostream* out)
{
    *out << c.label;
}

class BadRecipes : public testing::TestWithParam<RecipeError> { };

// A recipe kept as text is refused when read exactly as the same value read
// into JSON is, at the same place.
TEST_P(BadRecipes, FailTheReadAsAJsonValueWould)
{
    std::string item = item_with_recipe(GetParam().recipe);
    auto direct = util::json::read_text<std::map<std::string, nlohmann::json>>(
        fmt::format(R"({{"install":{}}})", GetParam().recipe));
    ASSERT_FALSE(direct);
    QUV_ASSERT_ERROR(read_item(item), direct.error());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadRecipes,
    testing::Values(RecipeError { "number_out_of_range", R"({"a":[1,1e999]})" },
        RecipeError { "bad_literal", R"({"a":tru})" }, RecipeError { "bad_escape", R"({"a":"\q"})" }),
    [](const auto& info) { return std::string(info.param.label); });

// Items are read by many threads at once; the first conversion of a recipe
// is made once and seen by all.
TEST(StoredRecipe, ConvertsOnceForThreadsThatAskTogether)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto item, read_item(item_with_recipe(R"({"kind":"skill","repo":"a/b"})")));
    const Item& shared = item;
    std::vector<const InstallRecipe*> seen(8);
    {
        std::vector<std::jthread> threads;
        for (auto& where : seen)
            threads.emplace_back([&shared, &where] { where = &*shared.install; });
    }
    for (const auto* where : seen)
        EXPECT_EQ(where, seen.front());
    EXPECT_EQ((*shared.install)["repo"], "a/b");
    const Item copy = item;
    EXPECT_EQ(copy.install, item.install);
    EXPECT_NE(&*copy.install, seen.front());
}

// Changed in place, a recipe read as text is held as the changed value.
TEST(StoredRecipe, ChangedInPlaceKeepsTheChange)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto item, read_item(item_with_recipe(R"({"kind":"skill","repo":"a/b"})")));
    (*item.install)["folder"] = "f";
    item.install->erase("repo");
    const Item copy = item;
    EXPECT_EQ(*copy.install, (InstallRecipe { { "kind", "skill" }, { "folder", "f" } }));
    EXPECT_EQ(written_recipe(copy), R"({"folder":"f","kind":"skill"})");
    item.install.reset();
    EXPECT_FALSE(item.install);
}

} // namespace
} // namespace quv::core
