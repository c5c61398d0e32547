// What the item sheet gets for an item that a link names by its site slug
// ("quv-live:" and the slug: the news, the team's picks, update notes,
// notifications, profiles) before Browse has listed it in this run: the site
// item, or the compiled-in item its site row names, found through the site's
// catalog; a slug the site does not list stays not found.

#include "core/builtin_catalog/builtin_catalog.h"
#include "live_catalog/live_catalog.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using LinkedItemAnswers = StandInApplication;

// A served item whose site row names the compiled-in item: it has a
// repository, and no other compiled-in item has its type, repository and
// name.
const fake_site::ServedItem* named_by_its_row(const fake_site::ServedCatalog& served)
{
    auto catalog = core::read_builtin_catalog();
    if (!catalog)
        return nullptr;
    auto index = live_catalog::build_index(catalog->items);
    for (const auto& row : served.items())
        if (!row.item.repo.empty()
            && index.contains(live_catalog::index_key(row.item.type, row.item.repo, row.item.name)))
            return &row;
    return nullptr;
}

TEST_F(LinkedItemAnswers, ASiteItemNotYetListedOpens)
{
    value_of("overview");
    auto answer = call("get_item", { { "id", "quv-live:1password" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    const auto& item = answer.value;
    EXPECT_EQ(item["id"], "quv-live:1password") << item.dump();
    EXPECT_EQ(item["name"], "1password") << item.dump();
    // Met now: the item sheet's recipe check finds it.
    auto resolved = value_of("resolve_catalog_item", { { "id", "quv-live:1password" } });
    EXPECT_TRUE(resolved["install"].is_object()) << resolved.dump();
}

TEST_F(LinkedItemAnswers, ASiteRowNamingACompiledInItemOpensThatItem)
{
    const auto* named = named_by_its_row(stand_in().catalog());
    ASSERT_NE(named, nullptr);
    value_of("overview");
    auto answer = call("get_item", { { "id", "quv-live:" + named->slug } });
    ASSERT_TRUE(answer.ok) << named->slug << ": " << answer.value.dump();
    const auto& item = answer.value;
    EXPECT_EQ(item["id"], named->item.id) << named->slug << ": " << item.dump();
    EXPECT_EQ(item["name"], named->item.name) << item.dump();
    EXPECT_EQ(item["install"], *named->item.install) << item.dump();
}

TEST_F(LinkedItemAnswers, ASlugTheSiteDoesNotListStaysNotFound)
{
    value_of("overview");
    for (const char* id :
        { "quv-live:no-such-skill-anywhere", "quv-live:1passwor", "quv-live:1password.md" }) {
        auto answer = call("get_item", { { "id", id } });
        EXPECT_FALSE(answer.ok) << id;
        EXPECT_EQ(answer.value, "Catalog entry was not found.") << id;
    }
}

} // namespace
} // namespace quv::testing
