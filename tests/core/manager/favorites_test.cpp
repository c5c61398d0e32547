/*
 * Exercises a manager's favourites: adding several ids at once, toggling one, keeping a list for
 * each account and handing the signed-out list to an account. The tests load a manager through the
 * fixture, change it, and compare the returned list with store() or with a second load() that
 * reads state.json back. A state file that is still absent after a call shows that nothing was
 * saved. break_saving() deletes that file and puts a link in its place, so it has to come after
 * any setup that must be saved.
 */
#include "core/manager/manager_fixture.h"

namespace quv::core {
namespace {

using Ids = std::vector<std::string>;

TEST_F(ManagerTest, add_favorites_keeps_new_live_ids_only)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    auto long_slug = "quv-live:" + std::string(161, 'a');
    // Two of the eight ids survive. The skill id is not a quv-live one, the second has nothing
    // after the colon, the repeated pdf_kit-2 counts once, and a space or a slash spoils a slug.
    // The length limit lies between the last two: 160 characters pass and 161 do not.
    QUV_ASSERT_OK_AND_ASSIGN(auto favorites,
        manager.add_favorites(
            { "skill:a/b:x/SKILL.md", "quv-live:", "quv-live:pdf_kit-2", "quv-live:pdf_kit-2",
                "quv-live:bad slug", "quv-live:bad/slug", long_slug, "quv-live:" + std::string(160, 'b') }));
    EXPECT_EQ(favorites, (Ids { "quv-live:pdf_kit-2", "quv-live:" + std::string(160, 'b') }));
    QUV_ASSERT_OK_AND_ASSIGN(auto again, load());
    EXPECT_EQ(again.store().favorites, favorites);
}

TEST_F(ManagerTest, add_favorites_with_nothing_new_does_not_write)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    // The first id is in the catalog, which does not help it here: this call takes quv-live ids
    // only.
    QUV_ASSERT_OK_AND_ASSIGN(auto none, manager.add_favorites({ "mcp:io.x/y", "quv-live:" }));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(std::filesystem::exists(state_file()));

    QUV_ASSERT_OK(manager.add_favorites({ "quv-live:a" }));
    // The manager still holds quv-live:a in memory. With the file gone, a needless second save
    // would show by bringing it back.
    std::filesystem::remove(state_file());
    QUV_ASSERT_OK_AND_ASSIGN(auto same, manager.add_favorites({ "quv-live:a" }));
    EXPECT_EQ(same, (Ids { "quv-live:a" }));
    EXPECT_FALSE(std::filesystem::exists(state_file()));
}

TEST_F(ManagerTest, add_favorites_restores_the_list_when_saving_fails)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    break_saving();
    QUV_ASSERT_ERROR(manager.add_favorites({ "quv-live:a" }), "Sembolik bağlantı içeren hedefe yazılamaz.");
    EXPECT_TRUE(manager.store().favorites.empty());
}

TEST_F(ManagerTest, toggling_adds_at_the_end_and_removes_every_copy)
{
    // The list is written by hand because toggling would not produce the second "a". Removing "a"
    // must take both copies, giving b, c; toggling "b" twice then leaves c and puts it back at the
    // end, giving c, b.
    quv::testing::write_file(state_file(), R"({"favorites": ["a", "b", "a", "c"]})");
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, manager.favorite_known("a"));
    EXPECT_EQ(removed, (Ids { "b", "c" }));
    QUV_ASSERT_OK(manager.favorite_known("b"));
    QUV_ASSERT_OK_AND_ASSIGN(auto moved, manager.favorite_known("b"));
    EXPECT_EQ(moved, (Ids { "c", "b" }));
    // An id the catalog does not hold is toggled like the others, so the second call takes out
    // what the first put in.
    QUV_ASSERT_OK(manager.favorite_known("not-in-catalog"));
    QUV_ASSERT_OK_AND_ASSIGN(auto back, manager.favorite_known("not-in-catalog"));
    EXPECT_EQ(back, (Ids { "c", "b" }));
}

TEST_F(ManagerTest, a_failed_toggle_keeps_the_list)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    // This toggle must succeed before saving breaks, so that the failing one is a removal and the
    // test sees "x" put back.
    QUV_ASSERT_OK(manager.favorite_known("x"));
    break_saving();
    QUV_ASSERT_ERROR(manager.favorite_known("x"), "Sembolik bağlantı içeren hedefe yazılamaz.");
    EXPECT_EQ(manager.store().favorites, (Ids { "x" }));
}

// One computer, two site accounts and the time no one was signed in: each
// keeps its own favourites, in the file too, and the overview and the
// favourites-only query hold only the asking account's.
TEST_F(ManagerTest, every_account_keeps_its_own_favourites)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    QUV_ASSERT_OK_AND_ASSIGN(auto ada, manager.favorite_known("skill:a/b:x/SKILL.md", "u-ada"));
    QUV_ASSERT_OK(manager.favorite_known("mcp:io.x/y", "u-bo"));
    QUV_ASSERT_OK_AND_ASSIGN(auto bo, manager.add_favorites({ "quv-live:slides" }, "u-bo"));
    EXPECT_EQ(ada, (Ids { "skill:a/b:x/SKILL.md" }));
    EXPECT_EQ(bo, (Ids { "mcp:io.x/y", "quv-live:slides" }));
    // The signed-out toggle comes last on purpose: made earlier, its favourite would pass to the
    // next account that changes its list.
    QUV_ASSERT_OK_AND_ASSIGN(auto nobody, manager.favorite_known("quv-live:deck"));
    EXPECT_EQ(nobody, (Ids { "quv-live:deck" }));

    QUV_ASSERT_OK_AND_ASSIGN(auto again, load());
    struct Case {
        const char* account;
        Ids favorites;
        // Holds what the query returns, which can be shorter than the favourites: it yields
        // catalog items only, and the quv-live ids are not in the fixture's catalog. u-bo has two
        // favourites but finds one.
        Ids found;
    } cases[] = {
        { "u-ada", { "skill:a/b:x/SKILL.md" }, { "skill:a/b:x/SKILL.md" } },
        { "u-bo", { "mcp:io.x/y", "quv-live:slides" }, { "mcp:io.x/y" } },
        { "", { "quv-live:deck" }, {} },
        { "u-new", {}, {} },
    };
    Query favorites_only;
    favorites_only.favorites_only = true;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.account);
        EXPECT_EQ(favorites_of(again.store(), row.account), row.favorites);
        EXPECT_EQ(again.overview(row.account).favorites, row.favorites);
        Ids found;
        for (const auto& item : again.query(favorites_only, row.account).items)
            found.push_back(item.id);
        EXPECT_EQ(found, row.found);
    }
}

// Favourites marked while no one was signed in go to the account that next
// changes its favourites, and to that account only.
TEST_F(ManagerTest, the_next_account_takes_over_the_signed_out_favourites)
{
    quv::testing::write_file(state_file(), R"({"favorites": ["quv-live:a", "quv-live:b"]})");
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    // The two signed-out ids are taken over before the toggle is applied, so they stand ahead of
    // quv-live:c.
    QUV_ASSERT_OK_AND_ASSIGN(auto ada, manager.favorite_known("quv-live:c", "u-ada"));
    EXPECT_EQ(ada, (Ids { "quv-live:a", "quv-live:b", "quv-live:c" }));
    EXPECT_TRUE(manager.store().favorites.empty());
    QUV_ASSERT_OK_AND_ASSIGN(auto bo, manager.favorite_known("quv-live:d", "u-bo"));
    EXPECT_EQ(bo, (Ids { "quv-live:d" }));

    // Adding nothing new still hands them over; one the account holds comes once.
    QUV_ASSERT_OK(manager.favorite_known("quv-live:d"));
    QUV_ASSERT_OK_AND_ASSIGN(auto taken, manager.add_favorites({}, "u-bo"));
    EXPECT_EQ(taken, (Ids { "quv-live:d" }));
    QUV_ASSERT_OK(manager.favorite_known("quv-live:e"));
    // Adopting moves the list without toggling or adding an id of its own, and u-ada's earlier
    // three keep their places.
    QUV_ASSERT_OK(manager.adopt_signed_out_favorites("u-ada"));
    QUV_ASSERT_OK_AND_ASSIGN(auto again, load());
    EXPECT_EQ(favorites_of(again.store(), "u-ada"), (Ids { "quv-live:a", "quv-live:b", "quv-live:c", "quv-live:e" }));
    EXPECT_TRUE(again.store().favorites.empty());
}

TEST_F(ManagerTest, handing_over_nothing_writes_nothing_and_a_failed_save_keeps_the_lists)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    QUV_ASSERT_OK(manager.adopt_signed_out_favorites("u-ada"));
    QUV_ASSERT_OK(manager.adopt_signed_out_favorites(""));
    EXPECT_FALSE(std::filesystem::exists(state_file()));

    QUV_ASSERT_OK(manager.favorite_known("quv-live:a"));
    break_saving();
    // This toggle would both move quv-live:a to u-ada and add quv-live:b. When the save fails both
    // steps are undone, so no half-made account list stays behind.
    QUV_ASSERT_ERROR(manager.favorite_known("quv-live:b", "u-ada"), "Sembolik bağlantı içeren hedefe yazılamaz.");
    EXPECT_FALSE(manager.adopt_signed_out_favorites("u-ada").has_value());
    EXPECT_EQ(manager.store().favorites, (Ids { "quv-live:a" }));
    EXPECT_TRUE(manager.store().account_favorites.empty());
}

} // namespace
} // namespace quv::core
