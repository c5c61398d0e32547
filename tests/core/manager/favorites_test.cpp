#include "core/manager/manager_fixture.h"

namespace quv::core {
namespace {

using Ids = std::vector<std::string>;

TEST_F(ManagerTest, add_favorites_keeps_new_live_ids_only)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    auto long_slug = "quv-live:" + std::string(161, 'a');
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
    QUV_ASSERT_OK_AND_ASSIGN(auto none, manager.add_favorites({ "mcp:io.x/y", "quv-live:" }));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(std::filesystem::exists(state_file()));

    QUV_ASSERT_OK(manager.add_favorites({ "quv-live:a" }));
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
    quv::testing::write_file(state_file(), R"({"favorites": ["a", "b", "a", "c"]})");
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    QUV_ASSERT_OK_AND_ASSIGN(auto removed, manager.favorite_known("a"));
    EXPECT_EQ(removed, (Ids { "b", "c" }));
    QUV_ASSERT_OK(manager.favorite_known("b"));
    QUV_ASSERT_OK_AND_ASSIGN(auto moved, manager.favorite_known("b"));
    EXPECT_EQ(moved, (Ids { "c", "b" }));
    QUV_ASSERT_OK(manager.favorite_known("not-in-catalog"));
    QUV_ASSERT_OK_AND_ASSIGN(auto back, manager.favorite_known("not-in-catalog"));
    EXPECT_EQ(back, (Ids { "c", "b" }));
}

TEST_F(ManagerTest, a_failed_toggle_keeps_the_list)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto manager, load());
    QUV_ASSERT_OK(manager.favorite_known("x"));
    break_saving();
    QUV_ASSERT_ERROR(manager.favorite_known("x"), "Sembolik bağlantı içeren hedefe yazılamaz.");
    EXPECT_EQ(manager.store().favorites, (Ids { "x" }));
}

} // namespace
} // namespace quv::core
