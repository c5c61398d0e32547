/*
 * Exercises the record store as memory in front of files. remember() fills a bounded list in
 * memory, persist() writes a file, and find() consults both, then reconciles the record with the
 * compiled-in item of the same id, if there is one. Stores made by one test share its temporary
 * folder but not their memory, which is how the tests tell a record read from disk from one still
 * held. The rules for slugs and repositories and the index over compiled-in items are checked
 * without a store.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "live_catalog/live_catalog.h"
#include "live_catalog/live_fixture.h"
#include "support/temp_folder.h"

namespace quv::live_catalog {
namespace {

using testing::live_item;
using testing::local_item;

class LiveStoreTest : public ::testing::Test {
protected:
    // Each call opens a new store with empty memory on the same folder, so a second call acts like
    // a restart of the program.
    std::shared_ptr<LiveCatalog> make(std::vector<core::Item> items = {})
    {
        auto made = LiveCatalog::create(
            temp.path(), testing::shared_of(std::move(items)), testing::unreachable_endpoints());
        EXPECT_TRUE(made) << made.error();
        return *made;
    }

    void write_file(const LiveCatalog& live, const std::string& id, const std::string& text)
    {
        // An output stream does not create missing folders, and a store that has saved nothing may
        // not have made this one yet.
        std::filesystem::create_directories(live.record_path(id).parent_path());
        std::ofstream(live.record_path(id), std::ios::binary) << text;
    }

    quv::testing::TempFolder temp;
};

TEST(LiveRules, SlugsAndRepositories)
{
    EXPECT_TRUE(valid_slug("a-B_9"));
    EXPECT_TRUE(valid_slug(std::string(160, 'x')));
    EXPECT_FALSE(valid_slug(std::string(161, 'x')));
    EXPECT_FALSE(valid_slug(""));
    EXPECT_FALSE(valid_slug("a.b"));
    EXPECT_FALSE(valid_slug("ç"));
    EXPECT_TRUE(valid_repo("Owner/name.js_-1"));
    for (const char* bad : { "owner", "a/b/c", "/b", "a/", "./b", "a/..", "a b/c", "a/b?", "ğ/x" })
        EXPECT_FALSE(valid_repo(bad)) << bad;
    // The limit covers the whole text with its slash: 100 + 1 + 99 is 200 and passes, one
    // character more does not.
    EXPECT_TRUE(valid_repo(std::string(100, 'a') + "/" + std::string(99, 'b')));
    EXPECT_FALSE(valid_repo(std::string(100, 'a') + "/" + std::string(100, 'b')));
}

TEST(LiveIndex, LeavesOutSharedKeysPicksAndItemsWithoutARepository)
{
    auto pick = local_item("quv-pick:kit", "skill", "makers/kit", "kit");
    pick.pick = core::PickInfo {};
    // Both picks carry pick details, so these alone do not keep an item out. What differs is the
    // id: "quv-pick:kit" is left out, while "quv-pick:Kit" with its capital stays in.
    auto upper_pick = local_item("quv-pick:Kit", "skill", "makers/upper", "kit");
    upper_pick.pick = core::PickInfo {};
    // a and b have the same key once case is ignored, so neither is indexed: there is no telling
    // which one is meant. c shares their repository and name but not their type, so it keeps a key
    // of its own.
    std::vector<core::Item> items { local_item("a", "skill", "Acme/Tools", "PDF"),
        local_item("b", "skill", "acme/tools", "pdf"), local_item("c", "mcp", "acme/tools", "pdf"),
        local_item("d", "skill", "", "pdf"), pick, upper_pick };
    auto index = build_index(items);
    EXPECT_FALSE(index.contains(index_key("skill", "acme/tools", "pdf")));
    // The index stores positions in the vector, not copies: c is the third item, hence 2.
    EXPECT_EQ(index.at(index_key("mcp", "ACME/tools", "PDF")), 2u);
    EXPECT_FALSE(index.contains(index_key("skill", "makers/kit", "kit")));
    EXPECT_EQ(index.at(index_key("skill", "makers/upper", "kit")), 5u);
    // Only c and upper_pick remain; d has no repository to build a key from.
    EXPECT_EQ(index.size(), 2u);
}

TEST_F(LiveStoreTest, KeepsTheNewest512AndMovesARepeatToTheFront)
{
    auto live = make();
    // Afterwards the list is full, with s511 at the front and s0 as the oldest.
    for (int i = 0; i < 512; ++i)
        live->remember({ live_item("s" + std::to_string(i)), "s" + std::to_string(i) });
    ASSERT_TRUE(live->persist({ live_item("s1"), "s1" }));
    // A repeat moves to the front and drops nothing, even when full.
    live->remember({ live_item("s0"), "s0" });
    EXPECT_TRUE(live->find("quv-live:s0"));
    EXPECT_TRUE(live->find("quv-live:s1"));
    // The 513th distinct record drops the oldest, s1; its file still answers.
    live->remember({ live_item("new"), "new" });
    // After s0 has moved to the front the oldest are s1, s2, s3. "new" pushes out s1 and "newer"
    // pushes out s2, which has no file and is gone. That s3 is still there shows that neither
    // persist() nor find() moved s1 forward; otherwise s3 would have been the second to go.
    live->remember({ live_item("newer"), "newer" });
    EXPECT_TRUE(live->find("quv-live:s0"));
    auto from_file = live->find("quv-live:s1");
    ASSERT_TRUE(from_file);
    EXPECT_EQ(from_file->slug, "s1");
    EXPECT_FALSE(live->find("quv-live:s2"));
    EXPECT_TRUE(live->find("quv-live:s3"));
}

TEST_F(LiveStoreTest, ARepeatWithoutARecipeTakesOverTheKeptOne)
{
    auto live = make();
    auto resolved = live_item("kit", "makers/kit");
    resolved.install = core::InstallRecipe { { "kind", "skill" }, { "repo", "makers/kit" } };
    resolved.source = "https://github.com/makers/kit";
    live->remember({ resolved, "kit" });
    auto again = live_item("kit", "makers/kit");
    again.description = "Newer text.";
    // The repeat has the same id and repository but no recipe. The recipe and the source it
    // belongs to are carried over as a pair, while the description comes from the newer record.
    live->remember({ again, "kit" });
    auto found = live->find("quv-live:kit");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->item.install, resolved.install);
    EXPECT_EQ(found->item.source, "https://github.com/makers/kit");
    EXPECT_EQ(found->item.description, "Newer text.");
    // Another repository takes nothing over.
    live->remember({ live_item("kit", "others/kit"), "kit" });
    EXPECT_FALSE(live->find("quv-live:kit")->item.install);
}

TEST_F(LiveStoreTest, AStoredRecordOutlivesTheStore)
{
    auto record = LiveRecord { live_item("kit", "makers/kit"), "kit" };
    // One count is set and four are empty, so the round trip also has to keep "not known" apart
    // from a number.
    record.item.stats = core::UsageStats { 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    ASSERT_TRUE(make()->persist(record));
    // A fresh store holds nothing in memory, so this answer can only come from the file.
    auto again = make()->find(record.item.id);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, record);
    std::ifstream file(make()->record_path(record.item.id));
    std::string text((std::istreambuf_iterator<char>(file)), {});
    // The layout is fixed: the item first, beginning with its id, then the slug, with nothing
    // after the last brace.
    EXPECT_TRUE(text.starts_with(R"({"item":{"id":"quv-live:kit",)")) << text;
    EXPECT_TRUE(text.ends_with(R"(},"slug":"kit"})")) << text;
}

struct BadFile {
    const char* label;
    std::string text;
};

// Printing only the label also keeps the text of more than two megabytes in the last case out of
// the test output.
void PrintTo(const BadFile& c, std::ostream* out)
{
    *out << c.label;
}

// TestWithParam would bring in ::testing::Test a second time beside LiveStoreTest;
// WithParamInterface adds just the parameter.
class LiveStoreFiles : public LiveStoreTest, public ::testing::WithParamInterface<BadFile> { };

TEST_P(LiveStoreFiles, AreNotFound)
{
    auto live = make();
    write_file(*live, "quv-live:kit", GetParam().text);
    EXPECT_FALSE(live->find("quv-live:kit"));
}

// The id and slug are pasted in without escaping, so they must not contain quotes or backslashes.
// The tail lands after the complete JSON.
std::string record_text(const std::string& id, const std::string& slug, const std::string& tail = "")
{
    return std::string(R"({"item":{"id":")") + id
        + R"(","name":"kit","description":"","type":"skill","author":"","repo":"","source":"s"},"slug":")"
        + slug + "\"}" + tail;
}

// Every file lies where the record for quv-live:kit is looked up, so each is refused for its
// content. "other_id" is a valid record naming another item, and "dotted_slug" breaks the same
// rule as valid_slug. "cut_at_the_limit" is well-formed as written, but its description alone
// fills 2 * 1024 * 1024 bytes, and the JSON around it takes the file past the limit.
INSTANTIATE_TEST_SUITE_P(Cases, LiveStoreFiles,
    ::testing::Values(BadFile { "other_id", record_text("quv-live:other", "kit") },
        BadFile { "dotted_slug", record_text("quv-live:kit", "k.it") },
        BadFile { "empty_slug", record_text("quv-live:kit", "") },
        BadFile { "no_slug",
            R"({"item":{"id":"quv-live:kit","name":"kit","description":"","type":"skill","author":"","repo":"","source":"s"}})" },
        BadFile { "trailing_text", record_text("quv-live:kit", "kit", " x") }, BadFile { "not_json", "{" },
        BadFile { "cut_at_the_limit",
            R"({"item":{"id":"quv-live:kit","name":"kit","description":")" + std::string(2 * 1024 * 1024, 'x')
                + R"(","type":"skill","author":"","repo":"","source":"s"},"slug":"kit"})" }));

TEST_F(LiveStoreTest, AFileWithTrailingWhiteSpaceUnderTheLimitReads)
{
    auto live = make();
    // Counterpart of "trailing_text": a line break and spaces after the JSON are accepted, a
    // further "x" is not.
    write_file(*live, "quv-live:kit", record_text("quv-live:kit", "kit", "\n  "));
    EXPECT_TRUE(live->find("quv-live:kit"));
}

// A site record filed under a compiled-in id keeps the site's display fields
// but never holds back the recipe or pick details the program now carries.
TEST_F(LiveStoreTest, ARecordUnderACompiledInIdTakesTheCurrentRecipe)
{
    auto local = local_item("skill:makers/kit:SKILL.md", "skill", "makers/kit", "kit");
    local.install = core::InstallRecipe { { "kind", "skill" }, { "revision", std::string(40, 'b') } };
    auto live = make({ local });
    auto stored = local;
    stored.install = core::InstallRecipe { { "kind", "skill" }, { "revision", std::string(40, 'a') } };
    stored.source = "https://old.example/kit";
    stored.description = "Site description.";
    // The compiled-in item has no pick details, and that absence wins too: the stored ones are
    // cleared, not kept as a fallback.
    stored.pick = core::PickInfo {};
    ASSERT_TRUE(live->persist({ stored, "kit" }));
    auto found = live->find(local.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->item.install, local.install);
    // The source follows the recipe, so a current recipe is not shown beside the old page.
    EXPECT_EQ(found->item.source, local.source);
    EXPECT_FALSE(found->item.pick);
    EXPECT_EQ(found->item.description, "Site description.");
    // Without a compiled-in recipe the stored one stays.
    auto bare = local_item("mcp:x", "mcp", "makers/x", "x");
    auto other = make({ bare });
    auto with_recipe = bare;
    with_recipe.install = core::InstallRecipe { { "kind", "mcp" } };
    ASSERT_TRUE(other->persist({ with_recipe, "x" }));
    EXPECT_EQ(other->find("mcp:x")->item.install, with_recipe.install);
}

// An earlier version stored a registry recipe beside the site page a later
// listing gave as the source: such a recipe never installs, so the record is
// read without it and resolved again. A registry recipe beside its own page,
// and any other recipe, are read as stored.
TEST_F(LiveStoreTest, ARegistryRecipeBesideAnotherSourceIsReadWithoutIt)
{
    // The three records below share one id, so each persist() replaces the file of the one before.
    auto live = make();
    const auto registry = util::http::Endpoints::compiled_in().skills_registry;
    auto mixed = live_item("kit");
    mixed.install = core::InstallRecipe { { "kind", "skill" }, { "provider", "clawhub" },
        { "owner", "maker" }, { "slug", "kit" } };
    ASSERT_TRUE(live->persist({ mixed, "kit" }));
    auto found = live->find("quv-live:kit");
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->item.install);
    EXPECT_EQ(found->item.source, mixed.source);

    auto whole = mixed;
    // This is the page that the recipe's own owner and slug lead to, so recipe and source agree
    // and the record comes back unchanged.
    whole.source = registry + "/maker/skills/kit";
    ASSERT_TRUE(live->persist({ whole, "kit" }));
    EXPECT_EQ(live->find("quv-live:kit")->item, whole);

    auto server = live_item("kit");
    server.type = "mcp";
    // This recipe names no provider, so its source is not compared with a registry page.
    server.install
        = core::InstallRecipe { { "kind", "mcp" }, { "config", { { "url", "https://mcp.example/mcp" } } } };
    ASSERT_TRUE(live->persist({ server, "kit" }));
    EXPECT_EQ(live->find("quv-live:kit")->item, server);
}

TEST_F(LiveStoreTest, LiveSlugs)
{
    auto live = make();
    // Read straight from the id; nothing has been remembered yet. The bare prefix leaves an empty
    // slug, which is not valid, and an id of another form has no answer until a record supplies
    // one.
    EXPECT_EQ(live->live_slug("quv-live:Kit_1-x"), "Kit_1-x");
    EXPECT_EQ(live->live_slug("quv-live:"), std::nullopt);
    EXPECT_EQ(live->live_slug("skill:a/b:SKILL.md"), std::nullopt);
    live->remember({ live_item("a.b"), "site-slug" });
    // "quv-live:" and a slug that breaks the rule falls back to the records.
    EXPECT_EQ(live->live_slug("quv-live:a.b"), "site-slug");
    auto local = local_item("skill:a/b:SKILL.md", "skill", "a/b", "b");
    // The id that had no slug above now gets one from this record, and it need not resemble the
    // id.
    live->remember({ local, "b-slug" });
    EXPECT_EQ(live->live_slug("skill:a/b:SKILL.md"), "b-slug");
}

} // namespace
} // namespace quv::live_catalog
