/*
 * Checks build_overview and the JSON that to_json makes of its result. The OverviewTest cases fill
 * the catalog or the store and then call build(), which passes no counts made beforehand. The
 * CountedOverview cases hand over counts that count_items made of the items behind the first few,
 * and ask for the same JSON as without them. Lists of counts share one order throughout: higher
 * counts first, then texts by their bytes.
 */
#include "core/overview/overview.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::item;

class OverviewTest : public ::testing::Test {
protected:
    // Reads the members as they are at the call, so a test sets up catalog and store first.
    // Without a CountedRun the numbers come from the items themselves.
    Overview build() const
    {
        return build_overview(catalog, store, quv::testing::test_machine(home.path()), state.path());
    }

    quv::testing::TempFolder home;
    quv::testing::TempFolder state;
    Catalog catalog = quv::testing::catalog_of({});
    Store store;
};

TEST_F(OverviewTest, an_empty_store_gives_empty_lists_and_defaults)
{
    auto overview = build();
    EXPECT_TRUE(overview.installed.empty());
    EXPECT_TRUE(overview.history.empty());
    EXPECT_TRUE(overview.favorites.empty());
    EXPECT_EQ(overview.preferences, Preferences {});
    EXPECT_EQ(overview.backups, 0u);
    EXPECT_EQ(overview.agents.size(), 7u);
    // The text is Turkish for "not found"; the agents are listed even though the home folder is
    // empty.
    EXPECT_EQ(overview.agents[0].evidence, "Bulunamadı");
    // A fixed time can be expected here only because it does not come from the system clock.
    EXPECT_EQ(overview.generated_at, "2026-11-08T15:58:35.116354Z");
    EXPECT_EQ(overview.source, "test catalog");
    QUV_ASSERT_OK_AND_ASSIGN(auto json, to_json(overview));
    // With nothing to warn of, the key is left out rather than written as null.
    EXPECT_FALSE(json.contains("recoveryWarning"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // The names are not in alphabetical order, so to_json must build a JSON type that keeps the
    // order of insertion; a plain nlohmann::json would give the keys back sorted.
    EXPECT_EQ(keys,
        (std::vector<std::string> { "total", "skills", "mcp", "installable", "generatedAt", "source",
            "agents", "installed", "history", "favorites", "preferences", "featured", "authors", "tags",
            "categories", "stateDir", "backups" }));
    EXPECT_EQ(json["stateDir"], state.path().string());
}

TEST_F(OverviewTest, counts_types_and_recipes)
{
    auto ready = item("m1", "m1", "mcp");
    ready.install = nlohmann::json { { "kind", "mcp" } };
    // Types are compared exactly: "Skill" with a capital counts toward the total of 4 but neither
    // as a skill nor as an mcp. Of the two mcp items just the one with a recipe is installable.
    catalog.items = { item("s1", "s1"), ready, item("m2", "m2", "mcp"), item("x", "x", "Skill") };
    auto overview = build();
    EXPECT_EQ(overview.total, 4u);
    EXPECT_EQ(overview.skills, 1u);
    EXPECT_EQ(overview.mcp, 2u);
    EXPECT_EQ(overview.installable, 1u);
}

TEST_F(OverviewTest, keeps_the_two_hundred_newest_history_entries)
{
    // The newest entry stands at the front of the store's history, so the cut drops ids 200 to 249
    // from the end and keeps the order.
    for (int i = 0; i < 250; ++i)
        store.history.push_back({ std::to_string(i), "n", "codex", Action::install, "t" });
    auto overview = build();
    ASSERT_EQ(overview.history.size(), 200u);
    EXPECT_EQ(overview.history.front().id, "0");
    EXPECT_EQ(overview.history.back().id, "199");
}

TEST_F(OverviewTest, orders_counts_by_frequency_then_bytes)
{
    auto a = item("a", "a");
    // "twice" reaches 2 within one item, so listings are counted, not items. Among equal counts
    // "pdf" goes before "pdf-tools" as its prefix, and "Zip" before "zip" because capitals have
    // lower byte values.
    a.tags = { "pdf-tools", "pdf", "Zip", "zip", "twice", "twice" };
    a.author = "";
    a.category = "";
    auto b = item("b", "b");
    b.tags = { "pdf-tools", "pdf" };
    b.category = "kod";
    catalog.items = { a, b };
    auto overview = build();
    EXPECT_EQ(overview.tags,
        (std::vector<Count> {
            { "pdf", 2 }, { "pdf-tools", 2 }, { "twice", 2 }, { "Zip", 1 }, { "zip", 1 } }));
    // An empty author is counted like any other text, while an empty category is left out.
    EXPECT_EQ(overview.authors, (std::vector<Count> { { "", 1 }, { "someone", 1 } }));
    EXPECT_EQ(overview.categories, (std::vector<Count> { { "kod", 1 } }));
    QUV_ASSERT_OK_AND_ASSIGN(auto json, to_json(overview));
    EXPECT_EQ(json["categories"].dump(), R"([["kod",1]])");
}

TEST_F(OverviewTest, counts_texts_that_come_in_runs_and_return_later)
{
    // The runs of "ann" are 2 and 1, those of "bob" 1 and 3, giving 3 and 4. Counting by runs must
    // add a later run to the earlier one instead of starting a new entry.
    for (std::string_view author : { "ann", "ann", "bob", "ann", "bob", "bob", "bob", "cy" }) {
        auto made = item(std::string("x-") + std::string(author), "n");
        made.author = author;
        made.category = author == "cy" ? "" : "kod";
        catalog.items.push_back(made);
    }
    auto overview = build();
    EXPECT_EQ(overview.authors, (std::vector<Count> { { "bob", 4 }, { "ann", 3 }, { "cy", 1 } }));
    EXPECT_EQ(overview.categories, (std::vector<Count> { { "kod", 7 } }));
}

TEST_F(OverviewTest, caps_tags_and_authors_but_lists_every_category)
{
    for (int i = 0; i < 120; ++i) {
        auto made = item("i" + std::to_string(i), "n");
        // Three digits make byte order the same as number order, so the places after the cut can
        // be foretold.
        made.author = fmt::format("author-{:03}", i);
        made.tags = { fmt::format("tag-{:03}", i) };
        made.category = fmt::format("cat-{:03}", i);
        catalog.items.push_back(made);
    }
    // The second listing lifts tag-119 to 2 and to the front. The other 39 places go to the tags
    // with count 1 in byte order, tag-000 to tag-038.
    catalog.items[119].tags.push_back("tag-119");
    auto overview = build();
    ASSERT_EQ(overview.tags.size(), 40u);
    EXPECT_EQ(overview.tags.front(), (Count { "tag-119", 2 }));
    EXPECT_EQ(overview.tags.back(), (Count { "tag-038", 1 }));
    EXPECT_EQ(overview.authors.size(), 100u);
    EXPECT_EQ(overview.categories.size(), 120u);
}

TEST_F(OverviewTest, takes_the_first_six_featured_items)
{
    for (int i = 0; i < 12; ++i) {
        auto made = item("i" + std::to_string(i), "n");
        // Items 0 and 6 are not featured, so the first six in catalog order are 1 to 5 and then 7.
        made.featured = i % 6 != 0;
        catalog.items.push_back(made);
    }
    auto overview = build();
    std::vector<std::string> ids;
    for (const auto& featured : overview.featured)
        ids.push_back(featured.id);
    EXPECT_EQ(ids, (std::vector<std::string> { "i1", "i2", "i3", "i4", "i5", "i7" }));
}

// Items behind a few in front, with authors and tags whose counts crowd
// around the overview's cuts, some of them shared with the items in front.
Catalog crowded_catalog()
{
    std::vector<Item> items;
    auto add = [&](std::string author, std::vector<std::string> tags, bool featured) {
        // items.size() is the position the new item will get, here and in the lines below, so the
        // item must be pushed last.
        auto made = item("i" + std::to_string(items.size()), "n", items.size() % 3 ? "skill" : "mcp");
        made.author = std::move(author);
        for (auto& tag : tags)
            made.tags.push_back(std::move(tag));
        made.category = fmt::format("cat-{}", items.size() % 7);
        made.featured = featured;
        if (items.size() % 4 == 0)
            made.install = nlohmann::json { { "kind", "mcp" } };
        items.push_back(std::move(made));
    };
    // In front: an author and a tag each just below the cuts behind, and new ones.
    add("author-100", { "tag-040", "fresh" }, true);
    // Behind, author-100 comes once and tag-040 comes 3 + 1 = 4 times. The two items in front add
    // 2 to each, which lifts them past texts that were ahead of them.
    add("author-100", { "tag-040" }, false);
    add("newcomer", { "tag-000" }, true);
    // Authors 0 to 10 get four items, 11 to 50 three, 51 to 90 two and the rest one. The cut at
    // 100 authors thus falls among equal counts, between author-099 and author-100, where the text
    // decides.
    for (int i = 0; i < 130; ++i)
        for (int copy = 0; copy < 1 + (130 - i) / 40; ++copy)
            add(fmt::format("author-{:03}", i), { fmt::format("tag-{:03}", i % 60), "common" }, i % 17 == 3);
    return quv::testing::catalog_of(std::move(items));
}

// The parameter is how many authors and tags the counts keep beyond what the overview shows.
class CountedOverview : public ::testing::TestWithParam<std::size_t> { };

TEST_P(CountedOverview, answers_as_counting_every_item_does)
{
    quv::testing::TempFolder home;
    quv::testing::TempFolder state;
    auto catalog = crowded_catalog();
    constexpr std::size_t in_front = 3;
    auto kept_beyond = GetParam();
    // With nothing kept beyond, author-100 has 2 in front and may have 1 more among the cut texts,
    // so the lists alone cannot place it. The overview must come out right in that case too.
    auto counts = count_items(std::span(catalog.items).subspan(in_front),
        { overview_author_limit + kept_beyond, overview_tag_limit + kept_beyond, overview_featured_limit });
    auto machine = quv::testing::test_machine(home.path());
    auto counted = build_overview(catalog, Store {}, machine, state.path(), CountedRun { in_front, &counts });
    auto whole = build_overview(catalog, Store {}, machine, state.path());
    QUV_ASSERT_OK_AND_ASSIGN(auto counted_json, to_json(counted));
    QUV_ASSERT_OK_AND_ASSIGN(auto whole_json, to_json(whole));
    EXPECT_EQ(counted_json, whole_json);
    // Counts made of other items are not taken for these.
    auto other = count_items(std::span(catalog.items).subspan(in_front + 1), { 500, 500, 6 });
    // The 3 items in front and those counted in other make one fewer than the catalog holds.
    // Adding them up would lose the fourth item, so the answer must be that of a full count.
    auto mismatched
        = build_overview(catalog, Store {}, machine, state.path(), CountedRun { in_front, &other });
    QUV_ASSERT_OK_AND_ASSIGN(auto mismatched_json, to_json(mismatched));
    EXPECT_EQ(mismatched_json, whole_json);
}

TEST(CountedOverviewUse, takes_the_counts_made_before_instead_of_counting_those_items)
{
    quv::testing::TempFolder home;
    quv::testing::TempFolder state;
    auto catalog = crowded_catalog();
    // Limits this high cut no author or tag, so there is no doubt that could make the overview
    // count the items again.
    auto counts = count_items(std::span(catalog.items).subspan(1), { 10000, 10000, overview_featured_limit });
    // The false numbers show that the counts are really used. The one item in front is an mcp by
    // author-100, so it changes neither the skills nor the leading author.
    counts.skills = 1000;
    counts.authors.most.front().second = 500;
    auto overview = build_overview(
        catalog, Store {}, quv::testing::test_machine(home.path()), state.path(), CountedRun { 1, &counts });
    EXPECT_EQ(overview.skills, 1000u);
    EXPECT_EQ(overview.authors.front().second, 500u);
}

// From counts cut right at what the overview shows to counts of everything.
INSTANTIATE_TEST_SUITE_P(KeptBeyondShown, CountedOverview, ::testing::Values(0, 1, 3, 64, 10000));

TEST_F(OverviewTest, counts_every_entry_of_the_backups_folder)
{
    // Just the direct entries count: the dated folder is one and the stray file another, while
    // state.json inside the folder adds nothing.
    quv::testing::write_file(state.path() / "backups/2026-01-01/state.json", "{}");
    quv::testing::write_file(state.path() / "backups/stray.txt", "x");
    EXPECT_EQ(build().backups, 2u);
}

TEST_F(OverviewTest, writing_fails_for_a_path_that_is_not_utf8)
{
    // The byte 0xff occurs in no valid UTF-8 text. build() still returns an overview; the error
    // comes when it is turned into JSON.
    store.installed.push_back(Installed { .path = "/h/\xff" });
    QUV_ASSERT_ERROR(to_json(build()), "path contains invalid UTF-8 characters");
}

} // namespace
} // namespace quv::core
