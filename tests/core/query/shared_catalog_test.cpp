#include "core/query/shared_catalog.h"

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"

namespace quv::core {
namespace {

using quv::testing::catalog_of;
using quv::testing::item;

// Once its work has stopped, the background build holds nothing: the thread
// has ended and let go of the catalog, and the index (built by the thread or,
// when the stop came first, on this use) is whole.
TEST(SharedCatalog, the_background_build_ends_with_its_work)
{
    std::vector<Item> items;
    for (int i = 0; i < 2000; ++i)
        items.push_back(item("id" + std::to_string(i), "name " + std::to_string(2000 - i)));
    auto catalog = SharedCatalog::create(catalog_of(std::move(items)));
    {
        util::sync::BackgroundWork work;
        ASSERT_TRUE(build_index_in_background(catalog, work));
    }
    EXPECT_EQ(catalog.use_count(), 1);
    EXPECT_EQ(catalog->index().folded.size(), 2000u);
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
