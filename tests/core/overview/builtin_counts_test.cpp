#include <gtest/gtest.h>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/overview/overview.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "picks/picks.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

// The build's counts of the compiled-in catalog, with the shipped picks in
// front of it as at start-up, give the overview that counting every item gives.
TEST(BuiltinCatalogCounts, give_the_overview_of_counting_every_item)
{
    const auto* counts = builtin_catalog_counts();
    ASSERT_NE(counts, nullptr);
    QUV_ASSERT_OK_AND_ASSIGN(auto picks, picks::bundled());
    ASSERT_FALSE(picks.empty());
    QUV_ASSERT_OK_AND_ASSIGN(auto catalog, picks::builtin_catalog_with(std::move(picks)));
    ASSERT_LT(counts->items, catalog.items.size());
    quv::testing::TempFolder home;
    quv::testing::TempFolder state;
    auto machine = quv::testing::test_machine(home.path());
    CountedRun run { catalog.items.size() - counts->items, counts };
    QUV_ASSERT_OK_AND_ASSIGN(
        auto counted, to_json(build_overview(catalog, Store {}, machine, state.path(), run)));
    QUV_ASSERT_OK_AND_ASSIGN(auto whole, to_json(build_overview(catalog, Store {}, machine, state.path())));
    EXPECT_EQ(counted, whole);
}

} // namespace
} // namespace quv::core
