// The catalog compiled into the program, item by item: it must read with the
// catalog reader, and every recipe in it must be one the install accepts.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <set>
#include <string>

#include "core/agents/agent.h"
#include "core/builtin_catalog/builtin_catalog.h"
#include "core/catalog/item.h"
#include "core/files/path_rules.h"
#include "core/mcp/mcp_config.h"
#include "support/result_assertions.h"
#include "support/test_paths.h"

namespace quv::core {
namespace {

// ItemsAreCompleteAndDistinct accepts no category outside this list. Keep the size equal to the
// number of entries: a larger size would fill up with empty strings, and an empty category would
// then pass.
constexpr std::array<std::string_view, 20> category_slugs
    = { "ajan", "veri", "finans", "kod", "pazarlama", "icerik", "devops", "diger", "guvenlik", "sosyal",
          "video", "hedef", "is", "gunluk", "modelleme", "site", "iletisim", "eticaret", "egitim", "saglik" };

constexpr std::string_view registry_prefix = "skill:clawhub:";
constexpr std::string_view registry_web = "https://clawhub.ai/";

std::string ascii_lower(std::string text)
{
    // The unsigned parameter matters: std::tolower is undefined for the negative values a plain
    // char may hold.
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Reads the catalog once for the whole suite, since it holds thousands of items; the tests share
// it and only read it.
class BuiltinCatalogData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto catalog = read_builtin_catalog();
        // Returns before the dereference below when the catalog cannot be read, with the reader's
        // error as the message.
        ASSERT_TRUE(catalog) << catalog.error();
        s_catalog = new Catalog(std::move(*catalog));
    }
    static void TearDownTestSuite()
    {
        delete s_catalog;
        s_catalog = nullptr;
    }

    static const CatalogItems& items() { return s_catalog->items; }

    static Catalog* s_catalog;
};

Catalog* BuiltinCatalogData::s_catalog = nullptr;

TEST_F(BuiltinCatalogData, NamesItsSourceAndTime)
{
    EXPECT_EQ(s_catalog->source, "QUV skills yerel katalog arşivi");
    // The whole text must match, with exactly six fractional digits and a final Z, as in
    // 2024-01-02T03:04:05.678901Z. Only the form is checked, not whether the date exists.
    EXPECT_TRUE(
        std::regex_match(s_catalog->generated_at, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z)")))
        << s_catalog->generated_at;
}

TEST_F(BuiltinCatalogData, HoldsThousandsOfEachType)
{
    auto skills = std::count_if(
        items().begin(), items().end(), [](const Item& item) { return item.type == "skill"; });
    auto servers
        = std::count_if(items().begin(), items().end(), [](const Item& item) { return item.type == "mcp"; });
    EXPECT_GE(skills, 2000);
    EXPECT_GE(servers, 2000);
    // The two counts adding up to the total proves that no item has a third type.
    EXPECT_EQ(skills + servers, std::ptrdiff_t(items().size()));
}

TEST_F(BuiltinCatalogData, ItemsAreCompleteAndDistinct)
{
    std::set<std::string> ids;
    for (const auto& item : items()) {
        // insert reports false in second when the id was already in the set.
        EXPECT_TRUE(ids.insert(item.id).second) << "repeated id " << item.id;
        EXPECT_FALSE(item.name.empty()) << item.id;
        EXPECT_FALSE(item.description.empty()) << item.id;
        EXPECT_FALSE(item.author.empty()) << item.id;
        EXPECT_LE(item.tags.size(), 5u) << item.id;
        EXPECT_FALSE(item.featured) << item.id;
        EXPECT_FALSE(item.stats || item.pick) << item.id;
        EXPECT_NE(
            std::find(category_slugs.begin(), category_slugs.end(), item.category), category_slugs.end())
            << item.id << " has category " << item.category;
        EXPECT_TRUE(item.license != "") << item.id << " has an empty licence";
    }
}

TEST_F(BuiltinCatalogData, ItemsReadBackFromTheirOwnWriting)
{
    for (const auto& item : items()) {
        auto again = read_item(write_item(item));
        // Fatal, because the comparison below needs a value; a mere difference lets the loop go on
        // to the next items.
        ASSERT_TRUE(again) << item.id << ": " << again.error();
        EXPECT_EQ(*again, item) << item.id;
    }
}

// For a skill that lives in a GitHub repository. With repo "Ann/Tools" and directory "notes" the
// id must be "skill:ann/tools:notes/SKILL.md": the repository is lowered, the path keeps its case.
// A failed ASSERT leaves only this helper, so the caller still checks the items after it.
void expect_github_skill(const Item& item)
{
    EXPECT_EQ(item.source, "https://github.com/" + item.repo) << item.id;
    EXPECT_EQ(item.author, item.repo.substr(0, item.repo.find('/'))) << item.id;
    EXPECT_FALSE(clawhub_recipe(item)) << item.id;
    // An item may come without a recipe; what follows holds only for one that has it.
    if (!item.install)
        return;
    const auto& recipe = *item.install;
    ASSERT_TRUE(recipe.is_object()) << item.id;
    EXPECT_EQ(recipe.value("kind", ""), "skill") << item.id;
    EXPECT_FALSE(recipe.contains("provider")) << item.id;
    EXPECT_EQ(recipe.value("repo", ""), item.repo) << item.id;
    // Requires a full 40-digit lowercase commit hash; a branch name, a shortened hash or a missing
    // revision, read as "", fails.
    EXPECT_TRUE(std::regex_match(recipe.value("revision", ""), std::regex("[0-9a-f]{40}"))) << item.id;
    std::string directory = recipe.value("directory", "");
    // "." stands for the repository's root and skips the path rules; every other directory, a
    // missing one included, must pass safe_relative.
    if (auto safe = directory == "." ? Status {} : safe_relative(directory); !safe)
        ADD_FAILURE() << item.id << ": " << safe.error();
    std::string skill_path = directory == "." ? "SKILL.md" : directory + "/SKILL.md";
    EXPECT_EQ(item.id, "skill:" + ascii_lower(item.repo) + ":" + skill_path);
    // A folder in the recipe wins over the item's name, even an empty one, which is then judged as
    // it stands.
    std::string folder = recipe.contains("folder") ? recipe.value("folder", "") : item.name.str();
    EXPECT_TRUE(valid_skill_name(folder)) << item.id << " installs into " << folder;
}

void expect_registry_skill(const Item& item)
{
    EXPECT_EQ(item.repo, "") << item.id;
    // Compares presence as well as content: an item that qualifies for no recipe must carry none.
    EXPECT_EQ(item.install, clawhub_recipe(item)) << item.id << ": carries the recipe its page qualifies for";
    auto owner_slug = item.id.substr(registry_prefix.size());
    auto owner = owner_slug.substr(0, owner_slug.find('/'));
    // The slash is required: without it the start lies past the end and substr throws.
    auto slug = owner_slug.substr(owner.size() + 1);
    EXPECT_EQ(item.source, std::string(registry_web) + owner + "/skills/" + slug) << item.id;
    EXPECT_EQ(item.author, owner) << item.id;
    // Works out the owner rule separately from clawhub_recipe, so that the two can be held against
    // each other below.
    bool owner_qualifies = owner.size() <= 64 && std::all_of(owner.begin(), owner.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
    auto recipe = clawhub_recipe(item);
    if (owner_qualifies && valid_skill_name(slug)) {
        ASSERT_TRUE(recipe) << item.id << " gets no registry recipe";
        // The objects must be equal as a whole, so an extra key fails too; the order of keys does
        // not count.
        EXPECT_EQ(*recipe,
            (nlohmann::json {
                { "kind", "skill" }, { "provider", "clawhub" }, { "owner", owner }, { "slug", slug } }))
            << item.id;
    } else {
        EXPECT_FALSE(recipe) << item.id;
    }
}

void expect_server(const Item& item)
{
    EXPECT_TRUE(item.id.starts_with("mcp:")) << item.id;
    if (!item.repo.empty()) {
        EXPECT_EQ(item.source, "https://github.com/" + item.repo) << item.id;
    }
    if (!item.install)
        return;
    const auto& recipe = *item.install;
    ASSERT_TRUE(recipe.is_object()) << item.id;
    EXPECT_EQ(recipe.value("kind", ""), "mcp") << item.id;
    // Must come before the lookup below: operator[] on a const json object is undefined for a
    // missing key.
    ASSERT_TRUE(recipe.contains("config")) << item.id;
    const auto& config = recipe["config"];
    EXPECT_EQ(config.value("type", ""), "http") << item.id;
    EXPECT_TRUE(config.value("url", "").starts_with("https://")) << item.id;
    // One config has to convert for each of these agent formats. Only the format is set on the
    // agent, and a refusal is recorded without ending the loop.
    for (std::string_view format : { "json", "toml", "cursor", "opencode", "antigravity" }) {
        Agent agent;
        agent.format = std::string(format);
        auto entry = mcp_config(agent, config);
        if (!entry)
            ADD_FAILURE() << item.id << " (" << format << "): " << entry.error();
    }
}

// Servers are told by type, registry skills by their id prefix, and whatever remains is held to
// the GitHub rules.
TEST_F(BuiltinCatalogData, EveryRecipeIsOneTheInstallAccepts)
{
    for (const auto& item : items()) {
        if (item.type == "mcp")
            expect_server(item);
        else if (item.id.starts_with(registry_prefix))
            expect_registry_skill(item);
        else
            expect_github_skill(item);
    }
}

// The document leaves the registry skills' recipes out; the program carries
// each with the recipe its page qualifies it for, and every other recipe as
// the document gives it.
TEST_F(BuiltinCatalogData, RegistrySkillsCarryTheRecipeTheirSourceQualifiesFor)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        auto document, Catalog::read(quv::testing::read_source_file("data/catalog.json")));
    // Fatal, because the loop pairs both lists by index; the program must also keep the document's
    // order.
    ASSERT_EQ(document.items.size(), items().size());
    std::size_t added = 0;
    for (std::size_t i = 0; i < items().size(); ++i) {
        const auto& before = document.items[i];
        if (before.install) {
            EXPECT_EQ(items()[i].install, before.install) << before.id;
        } else {
            // Computed from the document's item, which has no recipe yet. Items that do not
            // qualify give none on both sides.
            EXPECT_EQ(items()[i].install, clawhub_recipe(before)) << before.id;
            added += items()[i].install.has_value();
        }
    }
    // Without this the test would also pass if no item had gained a recipe.
    EXPECT_GT(added, 0u);
}

} // namespace
} // namespace quv::core
