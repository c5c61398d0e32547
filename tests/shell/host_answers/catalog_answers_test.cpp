// What Browse and the item sheet read: a page of the catalog as the site's
// live catalog answers it (also for a search in star order, as Top charts
// asks) and as the compiled-in catalog answers it when a query stays on this
// computer, and one item by its id.

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using CatalogAnswers = StandInApplication;

nlohmann::json first_page(
    const std::string& search, bool favorites_only = false, const std::string& sort = "recommended")
{
    return { { "query",
        { { "search", search }, { "kind", "all" }, { "category", "" }, { "author", "" }, { "tag", "" },
            { "onlyReady", false }, { "favoritesOnly", favorites_only }, { "sort", sort }, { "page", 0 },
            { "pageSize", 3 } } } };
}

TEST_F(CatalogAnswers, PagesAndItems)
{
    auto answers = answer_file("catalog");
    // The workspace loads first, as the window's first screen loads it.
    value_of("overview");
    auto live = value_of("query_catalog", first_page(""));
    ASSERT_EQ(live["origin"], "live") << live.dump();
    answers.keep("livePage", live);
    std::string live_id;
    for (const auto& item : live["items"])
        if (item["id"].get<std::string>().starts_with("quv-live:")) {
            live_id = item["id"];
            break;
        }
    ASSERT_FALSE(live_id.empty()) << "no site item on the first page";
    answers.keep("liveItem", value_of("get_item", { { "id", live_id } }));
    // The item sheet asks for the install recipe the site's row leaves out.
    answers.keep("resolvedItem", value_of("resolve_catalog_item", { { "id", live_id } }));
    // Top charts with a search typed: the staff picks that match it lead, then the site's rows by stars.
    auto chart = value_of("query_catalog", first_page("pdf", false, "stars"));
    ASSERT_TRUE(chart["items"][0]["id"].get<std::string>().starts_with("quv-pick:")) << chart.dump();
    answers.keep("chartSearchPage", chart);

    value_of("toggle_favorite", { { "id", live_id } });
    auto local = value_of("query_catalog", first_page("", true));
    answers.keep("favoritesPage", local);
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
