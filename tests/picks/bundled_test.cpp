/*
 * Checks the staff picks that ship with the application and how they join the compiled-in catalog.
 * The shipped picks are compared with the JSON file in the source tree and with the catalog's own
 * facts. Small hand-built documents then go through the reader to show which items it drops and
 * how its failures are worded. The last tests merge picks into the catalog and look at order, at
 * picks left out for a taken id, and at recipes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/builtin_catalog/builtin_catalog.h"
#include "picks/picks.h"
#include "support/result_assertions.h"

namespace quv::picks {
namespace {

// Takes the source tree from QUV_SOURCE_DIR, or the working directory when that is unset. A file
// that cannot be opened leaves the text empty, and parsing an empty text throws, so a wrong
// directory fails the test instead of comparing with nothing.
nlohmann::json shipped_document()
{
    const char* root = std::getenv("QUV_SOURCE_DIR");
    std::ifstream file(std::filesystem::path(root ? root : ".") / "data/staff-picks.json");
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(BundledPicks, EveryShippedItemSurvivesAndKeepsItsOrder)
{
    auto document = shipped_document();
    QUV_ASSERT_OK_AND_ASSIGN(auto picks, bundled());
    // The reader drops items that break its rules without an error, so equal sizes are what proves
    // that no shipped item was lost. The assertion also keeps the index loop within both lists.
    ASSERT_EQ(picks.size(), document["items"].size());
    for (std::size_t i = 0; i < picks.size(); ++i)
        EXPECT_EQ(picks[i].id, document["items"][i]["id"]);
}

void expect_both_languages(const core::PickText& text, const std::string& what)
{
    EXPECT_FALSE(text.en.empty()) << what;
    EXPECT_FALSE(text.tr.empty()) << what;
}

// The loop alone would pass on an empty list, so the list itself is checked for emptiness first.
void expect_filled(const core::PickAbout& about, const std::string& what)
{
    EXPECT_FALSE(about.what.empty()) << what;
    EXPECT_FALSE(about.use.empty()) << what;
    EXPECT_FALSE(about.ask.empty()) << what;
    EXPECT_FALSE(about.does.empty()) << what;
    for (const auto& line : about.does)
        EXPECT_FALSE(line.empty()) << what;
}

// The picks are written by hand from the shipped catalog: their facts must be
// those of a compiled-in item of the same repository, and no slug may shadow
// a compiled-in name.
TEST(BundledPicks, FactsComeFromTheCompiledInCatalogAndEveryTextIsWritten)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, core::read_builtin_catalog());
    QUV_ASSERT_OK_AND_ASSIGN(auto picks, bundled());
    std::set<std::string> names;
    for (const auto& item : catalog.items)
        names.insert(item.name);
    // Agent ids a pick may name. A shipped pick for a further agent needs that agent added here as
    // well.
    const std::set<std::string> agents { "claude", "codex", "opencode", "grok", "antigravity", "openclaw" };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.id);
        // Dereferenced unchecked: the reader drops items without a pick object, as the drop test
        // below shows.
        const auto& info = *pick.pick;
        EXPECT_EQ(pick.name, info.id);
        EXPECT_FALSE(names.contains(info.id));
        EXPECT_EQ(pick.description, info.about.en.what);
        EXPECT_TRUE(pick.featured);
        EXPECT_FALSE(pick.stars);
        EXPECT_TRUE(pick.tags.empty());
        // One single catalog item has to agree in all six fields. A repository taken from one item
        // and a license from another do not count as a match.
        bool matched = std::ranges::any_of(catalog.items, [&](const core::Item& item) {
            return item.repo == pick.repo && item.type == pick.type && item.author == pick.author
                && item.source == pick.source && item.category == pick.category
                && item.license == pick.license;
        });
        EXPECT_TRUE(matched);
        if (info.skills) {
            // The number of skills is optional. When given, it must equal the count of skill items
            // the catalog holds for the same repository, so a catalog update that adds or removes
            // one makes the pick's number wrong.
            auto held = std::ranges::count_if(catalog.items,
                [&](const core::Item& item) { return item.repo == pick.repo && item.type == "skill"; });
            EXPECT_EQ(*info.skills, std::uint32_t(held));
        }
        for (const auto& agent : info.agents)
            EXPECT_TRUE(agents.contains(agent)) << agent;
        expect_both_languages(info.label, "label");
        expect_both_languages(info.summary, "summary");
        expect_both_languages(info.pitch, "pitch");
        expect_filled(info.about.en, "about.en");
        expect_filled(info.about.tr, "about.tr");
        for (const auto& step : info.setup) {
            // A setup step may belong to "project" instead of an agent; the pick's own agent list
            // above may not.
            EXPECT_TRUE(step.agent == "project" || agents.contains(step.agent)) << step.agent;
            EXPECT_FALSE(step.name.empty());
            EXPECT_FALSE(step.command.empty());
            expect_both_languages(step.note, "note");
        }
    }
}

// The members shared by the test items, without braces or a trailing comma: whoever uses it
// supplies what stands around it.
constexpr const char* pick_body
    = R"("name":"n","description":"d","type":"skill","author":"a","repo":"a/r","source":"https://github.com/a/r",)"
      R"("tags":[],"featured":true,"license":null,"category":"kod")";

// Builds one whole item. The item id and the pick's own id are separate arguments so that a test
// can make them disagree, and install is pasted as raw JSON, so the default gives a JSON null and
// not a string. Nothing is escaped: the ids must not hold quotes.
std::string pick_json(const std::string& id, const std::string& pick_id, const std::string& install = "null")
{
    return R"({"id":")" + id + R"(",)" + pick_body + R"(,"install":)" + install + R"(,"pick":{"id":")"
        + pick_id
        + R"(","label":{"en":"Skill","tr":"Skill"},"agents":[],"summary":{"en":"s","tr":"s"},)"
          R"("pitch":{"en":"p","tr":"p"},"about":{"en":{"what":"w","use":"u","does":[],"ask":"a"},)"
          R"("tr":{"what":"w","use":"u","does":[],"ask":"a"}},"setup":[]}})";
}

// simdjson reads a little past the end of its input, so the text is first copied into a padded
// string.
Result<std::vector<core::Item>> read(const std::string& text)
{
    simdjson::padded_string padded(text);
    return read_bundle(padded);
}

TEST(BundledPicks, DropsItemsThatBreakThePickRulesAndKeepsTheOthers)
{
    std::string no_pick = R"({"id":"quv-pick:plain",)" + std::string(pick_body) + "}";
    // Nine items, of which two survive. The others each break one rule: an install recipe that is
    // not null, no pick object, a capital letter in the slug, an item id and pick id that differ,
    // an empty slug, the wrong prefix, and a slug of 161 characters. The last item, with 160, sits
    // exactly on the limit.
    std::string document = R"({"source":"ours","items":[)" + pick_json("quv-pick:first", "first") + ","
        + pick_json("quv-pick:recipe", "recipe", R"({"kind":"skill","repo":"a/r"})") + "," + no_pick + ","
        + pick_json("quv-pick:Upper", "Upper") + "," + pick_json("quv-pick:mismatch", "other") + ","
        + pick_json("quv-pick:", "") + "," + pick_json("pick:last", "last") + ","
        + pick_json("quv-pick:" + std::string(161, 'a'), std::string(161, 'a')) + ","
        + pick_json("quv-pick:" + std::string(160, 'b'), std::string(160, 'b')) + "]}";
    QUV_ASSERT_OK_AND_ASSIGN(auto picks, read(document));
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].id, "quv-pick:first");
    EXPECT_EQ(picks[1].id, "quv-pick:" + std::string(160, 'b'));
}

TEST(BundledPicks, AnUnreadableDocumentNamesTheReaderText)
{
    // The column is the number of characters before the inner brace: one for the opening brace,
    // seven for the quoted key and one for the colon make 9.
    QUV_ASSERT_ERROR(read(R"({"items":{}})"),
        "Bundled picks could not be read: invalid type: map, expected a sequence at line 1 column 9");
    // A document cut off in the middle. Here just the prefix of the message is fixed, not the
    // parser's own words.
    auto broken = read("{\"items\":[");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().starts_with("Bundled picks could not be read: ")) << broken.error();
}

// None of the shipped picks shares an id with a catalog item: all lead, in
// file order, and the catalog follows unchanged.
TEST(BuiltinCatalogWithPicks, IsTheShippedPicksInFileOrderThenTheCatalog)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto picks, bundled());
    ASSERT_FALSE(picks.empty());
    QUV_ASSERT_OK_AND_ASSIGN(auto expected, core::read_builtin_catalog());
    // The expected catalog is put together by hand, so the comparison at the end also covers
    // whatever the catalog holds besides its items.
    expected.items.insert(expected.items.begin(), picks.begin(), picks.end());
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, builtin_catalog_with(picks));
    ASSERT_EQ(catalog.items.size(), expected.items.size());
    for (std::size_t i = 0; i < picks.size(); ++i)
        EXPECT_EQ(catalog.items[i], picks[i]);
    EXPECT_EQ(catalog, expected);
}

TEST(BuiltinCatalogWithPicks, LeavesOutPicksWhoseIdTheCatalogHasAndGivesPicksNoRecipe)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto plain, core::read_builtin_catalog());
    // Of these five picks, 1, 3 and 4 carry ids the catalog already has and must go, which leaves
    // two in front.
    std::vector<core::Item> picks(5);
    picks[0].id = "quv-pick:first";
    picks[1].id = plain.items[5].id;
    picks[2].id = "quv-pick:last";
    // Taken ids at both ends of the catalog, one of them named twice.
    picks[3].id = plain.items.back().id;
    picks[4].id = plain.items[5].id;
    // A source that would give a catalog item a registry recipe.
    picks[2].type = "skill";
    picks[2].source = "https://clawhub.ai/acme/skills/pdf-tools";
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, builtin_catalog_with(picks));
    ASSERT_EQ(catalog.items.size(), plain.items.size() + 2);
    EXPECT_EQ(catalog.items[0].id, "quv-pick:first");
    EXPECT_EQ(catalog.items[1].id, "quv-pick:last");
    EXPECT_FALSE(catalog.items[1].install);
    EXPECT_EQ(catalog.items[2].id, plain.items[0].id);
    // Two leading picks move catalog item 5 to position 7. Full equality shows that the catalog's
    // own item stayed there and not one of the nearly empty picks with the same id.
    EXPECT_EQ(catalog.items[7], plain.items[5]);
}

} // namespace
} // namespace quv::picks
