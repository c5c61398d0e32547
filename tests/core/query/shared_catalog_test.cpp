#include "core/query/shared_catalog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/query/query.h"
#include "core/support/catalog_items.h"

namespace quv::core {
namespace {

using quv::testing::catalog_of;
using quv::testing::item;

std::shared_ptr<const SharedCatalog> numbered_catalog(int count)
{
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back(item("id" + std::to_string(i), "name " + std::to_string(count - i)));
    return SharedCatalog::create(catalog_of(std::move(items)));
}

// Once its work has stopped, the background build holds nothing: the thread
// has ended and let go of the catalog, and the index (built by the thread or,
// when the stop came first or cut the build short, on this use) is whole.
TEST(SharedCatalog, the_background_build_ends_with_its_work)
{
    auto catalog = numbered_catalog(2000);
    catalog->count_query_without_index();
    catalog->count_query_without_index();
    {
        util::sync::BackgroundWork work;
        ASSERT_TRUE(build_index_in_background(catalog, work));
    }
    EXPECT_EQ(catalog.use_count(), 1);
    EXPECT_EQ(catalog->index().folded.size(), 2000u);
}

// Start-up starts the build, but it waits for a query: a process that ends
// without one never spent anything on it.
TEST(SharedCatalog, the_background_build_waits_for_a_query)
{
    auto catalog = numbered_catalog(50);
    util::sync::BackgroundWork work;
    ASSERT_TRUE(build_index_in_background(catalog, work));
    work.stop_and_join();
    EXPECT_EQ(catalog->built_index(), nullptr);
    EXPECT_EQ(catalog.use_count(), 1);
}

// One query alone is answered from the items and builds nothing; the second
// starts the build, and once it is done the answers come from the index.
TEST(SharedCatalog, the_second_query_starts_the_build)
{
    auto catalog = numbered_catalog(2000);
    util::sync::BackgroundWork work;
    ASSERT_TRUE(build_index_in_background(catalog, work));
    Query query { .search = "name", .sort = "name", .page_size = 3 };
    auto first = run_query(*catalog, {}, query);
    EXPECT_EQ(first.total, 2000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(catalog->built_index(), nullptr);
    EXPECT_EQ(run_query(*catalog, {}, query).items, first.items);
    // Waits for the worker; the limit only keeps a broken build from hanging.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!catalog->built_index() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(catalog->built_index(), nullptr);
    EXPECT_EQ(&catalog->index(), catalog->built_index());
    EXPECT_EQ(catalog->built_index()->folded.size(), 2000u);
    EXPECT_EQ(run_query(*catalog, {}, query).items, first.items);
}

// What follows the build (start-up hands freed heap back then) runs once the
// index stands, and not when a stop ended the wait for a query.
TEST(SharedCatalog, what_follows_the_build_runs_only_after_a_build)
{
    auto wanted = numbered_catalog(500);
    wanted->count_query_without_index();
    wanted->count_query_without_index();
    std::atomic<int> after_wanted { 0 };
    {
        util::sync::BackgroundWork work;
        ASSERT_TRUE(build_index_in_background(wanted, work, [&] {
            EXPECT_NE(wanted->built_index(), nullptr);
            ++after_wanted;
        }));
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (after_wanted == 0 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(after_wanted, 1);

    auto unwanted = numbered_catalog(50);
    std::atomic<int> after_unwanted { 0 };
    {
        util::sync::BackgroundWork work;
        ASSERT_TRUE(build_index_in_background(unwanted, work, [&] { ++after_unwanted; }));
    }
    EXPECT_EQ(after_unwanted, 0);
    EXPECT_EQ(unwanted->built_index(), nullptr);
}

// What waits for the index to be wanted runs once, on the second query
// answered from the items; given after that, it runs at once.
TEST(SharedCatalog, what_waits_for_the_index_runs_on_the_second_query)
{
    auto catalog = numbered_catalog(50);
    int started = 0;
    catalog->when_index_wanted([&] { ++started; });
    Query query { .search = "name" };
    static_cast<void>(run_query(*catalog, {}, query));
    EXPECT_EQ(started, 0);
    static_cast<void>(run_query(*catalog, {}, query));
    EXPECT_EQ(started, 1);
    static_cast<void>(run_query(*catalog, {}, query));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(catalog->built_index(), nullptr);

    int late = 0;
    catalog->when_index_wanted([&] { ++late; });
    EXPECT_EQ(late, 1);
}

// Started from there, the build runs and the index stands.
TEST(SharedCatalog, a_build_started_when_wanted_builds_the_index)
{
    auto catalog = numbered_catalog(500);
    util::sync::BackgroundWork work;
    catalog->when_index_wanted([&work, weak = std::weak_ptr<const SharedCatalog>(catalog)] {
        if (auto shared = weak.lock()) {
            ASSERT_TRUE(build_index_in_background(std::move(shared), work));
        }
    });
    catalog->count_query_without_index();
    catalog->count_query_without_index();
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!catalog->built_index() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(catalog->built_index(), nullptr);
    work.stop_and_join();
    EXPECT_EQ(catalog.use_count(), 1);
}

TEST(SharedCatalog, no_build_starts_once_the_work_stopped)
{
    auto catalog = SharedCatalog::create(catalog_of({ item("a", "A") }));
    util::sync::BackgroundWork work;
    work.stop_and_join();
    auto started = build_index_in_background(catalog, work);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "the background work is stopped");
    EXPECT_EQ(catalog.use_count(), 1);
}

} // namespace
} // namespace quv::core
