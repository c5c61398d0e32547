/*
 * Follows a catalog query from the address it becomes to the page that is shown. A query turns
 * into a request to the fake site, its rows are read and converted or skipped, matching local
 * items and picks are worked in, and page_answer adds the total and whether more follows.
 * LivePagesTest lets a test swap the listing the site serves and move a manual clock, on which the
 * age of the category counts depends. Records remembered by a listing are what find, resolve and
 * persist work on afterwards.
 */
#include <future>

#include <gtest/gtest.h>

#include "fakes/site/fake_site.h"
#include "live_catalog/live_catalog.h"
#include "live_catalog/live_fixture.h"
#include "support/temp_folder.h"
#include "util/json/read.h"

namespace quv::live_catalog {
namespace {

using json = nlohmann::json;
using testing::local_item;

struct UrlCase {
    const char* label;
    core::Query query;
    // Holds just what follows the question mark; the test puts the fixed front part before it.
    const char* expected;
};

void PrintTo(const UrlCase& c, std::ostream* out)
{
    *out << c.label;
}

class CatalogUrl : public ::testing::TestWithParam<UrlCase> { };

TEST_P(CatalogUrl, BuildsTheFormEncodedPairs)
{
    auto url = catalog_url("https://site.example", GetParam().query);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(*url, std::string("https://site.example/api/catalog?") + GetParam().expected);
}

// Queries count pages from 0 and the site from 1, so page 99 is sent as 100. A search loses its
// outer spaces, keeps two inner ones as two plus signs, and is left out when nothing remains. The
// kind "all" and the sort "recommended" add no pair, and neither does a category with a space in
// it.
INSTANTIATE_TEST_SUITE_P(Cases, CatalogUrl,
    ::testing::Values(UrlCase { "first_page", {}, "sayfa=1" },
        UrlCase { "page_99", { .page = 99 }, "sayfa=100" },
        UrlCase { "two_words", { .search = " pdf  forms " }, "sayfa=1&q=pdf++forms" },
        UrlCase { "only_spaces", { .search = "   " }, "sayfa=1" },
        UrlCase { "turkish", { .search = "güvenli & hızlı" }, "sayfa=1&q=g%C3%BCvenli+%26+h%C4%B1zl%C4%B1" },
        UrlCase { "kind_and_category", { .kind = "mcp", .category = "veri" }, "sayfa=1&tur=mcp&alan=veri" },
        UrlCase { "kind_all_bad_category", { .kind = "all", .category = "a b" }, "sayfa=1" },
        UrlCase { "stars", { .sort = "stars" }, "sayfa=1&sira=yildiz" },
        UrlCase { "name", { .sort = "name" }, "sayfa=1&sira=ad" },
        UrlCase { "recommended", { .sort = "recommended" }, "sayfa=1" }));

TEST(CatalogUrlLimits, RefusesPage100AndCutsTheSearchAt180Characters)
{
    // Page 100 would be page 101 for the site, one more than the last page allowed.
    EXPECT_EQ(catalog_url("https://site.example", { .page = 100 }).error(), "Invalid catalog page.");
    std::string long_search(200, 'x');
    // The search has 201 characters, and the cut keeps 180 of them: the ü and 179 of the 200 x's.
    // Since ü takes two bytes in UTF-8, a cut that counted bytes would keep one x fewer.
    auto url = catalog_url("https://site.example", { .search = "ü" + long_search });
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, "https://site.example/api/catalog?sayfa=1&q=%C3%BC" + std::string(179, 'x'));
}

TEST(CountMap, KeepsSlugCodesAndTheLaterRow)
{
    // The code with a space is dropped, and of the two veri rows the later one wins, so 7 replaces
    // 3.
    std::vector<CountRow> rows { { "veri", 3 }, { "a b", 9 }, { "kod", 1 }, { "veri", 7 } };
    EXPECT_EQ(count_map(rows), (std::map<std::string, std::uint64_t> { { "kod", 1 }, { "veri", 7 } }));
}

std::vector<core::Item> local_items()
{
    // The server carries a recipe and stats of its own, so a test can see whether they survive
    // when a site row for the same repository is merged in.
    auto server = local_item("mcp:io.makers/x", "mcp", "makers/x", "X Server");
    server.install = core::InstallRecipe { { "kind", "mcp" } };
    server.stats = core::UsageStats { 1, 1, 1, 1, 1 };
    auto skill = local_item("skill:makers/kit:SKILL.md", "skill", "makers/kit", "kit");
    return { server, skill };
}

class LivePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function is looked up on each request, so answer() takes effect from the next query
        // on.
        site.serve_catalog([this](const httplib::Request& request) {
            std::lock_guard guard(mutex);
            return listing(request);
        });
        // The 300 ms delay keeps a counts request open long enough for a second caller to arrive
        // while it is running.
        site.serve_counts(json { { "total", 5000 },
                              { "alanlar", json::array({ { { "code", "veri" }, { "count", 120 } } }) } },
            std::chrono::milliseconds(300));
        // The page of a site skill whose recipe comes from the skills registry.
        site.server().serve("/k/kit", 200,
            R"(<html><script type="application/json" id="kur-veri">{"openclaw":["clawhub install @maker/kit"]}</script></html>)",
            "text/html");
        site.start();
        endpoints = testing::unreachable_endpoints();
        endpoints.site = site.base_url();
        endpoints.ca_file = site.ca_file();
        // The manual clock is handed over here so that tests can age the counts by an hour without
        // waiting.
        auto made = LiveCatalog::create(temp.path(), testing::shared_of(items), endpoints, clock);
        ASSERT_TRUE(made) << made.error();
        live = *made;
    }

    void answer(std::function<json(const httplib::Request&)> next)
    {
        std::lock_guard guard(mutex);
        listing = std::move(next);
    }

    // The number is the site's, counted from 1. A null total, the default, stands for an answer
    // that gives none.
    static json page(std::uint64_t number, json rows, bool more = false, json total = nullptr)
    {
        return { { "page", number }, { "more", more }, { "items", std::move(rows) },
            { "total", std::move(total) } };
    }

    static json row(const std::string& slug, std::string type = "skill", json repo = nullptr)
    {
        return { { "slug", slug }, { "type", std::move(type) }, { "title", "Title " + slug },
            { "repo", std::move(repo) } };
    }

    // Counts requests for the category counts alone, apart from the listing requests.
    std::size_t counts_requests() { return site.server().hits("/api/catalog/alanlar"); }

    quv::testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    util::http::Endpoints endpoints;
    // Must be declared above its use in SetUp's create() call only in the sense that every member
    // is ready by then; tests also pass it to each query as the local items to match.
    std::vector<core::Item> items = local_items();
    std::shared_ptr<util::time::ManualClock> clock
        = std::make_shared<util::time::ManualClock>(util::time::TimePoint {});
    std::shared_ptr<LiveCatalog> live;
    std::mutex mutex;
    std::function<json(const httplib::Request&)> listing
        = [](const httplib::Request&) { return page(1, json::array()); };
};

struct RowCase {
    const char* label;
    json row;
    // Empty when the row must be skipped.
    std::optional<json> expected; // selected members of the item
};

void PrintTo(const RowCase& c, std::ostream* out)
{
    *out << c.label;
}

// WithParamInterface adds the parameter without a second Test base, which TestWithParam would
// bring in beside the one from LivePagesTest.
class RowRecords : public LivePagesTest, public ::testing::WithParamInterface<RowCase> { };

TEST_P(RowRecords, ConvertOrSkip)
{
    // The row goes through JSON text, so the case also covers the reader that real answers pass
    // through.
    auto read = util::json::read_text<ListingRow>(GetParam().row.dump());
    ASSERT_TRUE(read) << read.error();
    auto record = live->row_record(*read, items);
    // Stops when one side has a value and the other has none, so after the early return below both
    // can be dereferenced.
    ASSERT_EQ(record.has_value(), GetParam().expected.has_value());
    if (!record)
        return;
    json item = json::parse(util::json::write_text(record->item));
    // Members that a case does not list are not compared. Looking up an absent key gives null, so
    // a member expected to be null also passes when it was not written.
    for (const auto& [key, value] : GetParam().expected->items())
        EXPECT_EQ(item[key], value) << key;
    // The record keeps the site's slug even when the item took the identifier of a local one, as
    // x-site does for mcp:io.makers/x.
    EXPECT_EQ(record->slug, GetParam().row["slug"]);
}

// Members given by a case replace the defaults of the same name. The default title has outer
// spaces, so that trimming shows in the name.
json site_row(json members)
{
    json row = { { "slug", "kit" }, { "type", "skill" }, { "title", " Kit " } };
    row.update(members);
    return row;
}

// Types are case-sensitive: "Skill" and "MCP" are skipped, as are a 161-character slug and a blank
// title. A faulty repository or category is emptied without losing the row. A row matches a local
// item by repository whatever its letter case, as "MAKERS/X" does, and then takes that item's
// identifier, recipe and description. A matched server is renamed to the site's title, while a
// matched skill keeps its local name.
INSTANTIATE_TEST_SUITE_P(Cases, RowRecords,
    ::testing::Values(
        RowCase { "new_skill_with_repo",
            site_row({ { "repo", "Owner/Kit" }, { "description", "  Does it.  " }, { "category", "veri" },
                { "stars", 5 }, { "stats", { { "downloads", 2 } } } }),
            json { { "id", "quv-live:kit" }, { "name", "Kit" }, { "author", "Owner" },
                { "repo", "Owner/Kit" }, { "source", "https://github.example/Owner/Kit" },
                { "description", "Does it." }, { "category", "veri" }, { "stars", 5 },
                { "stats", { { "downloads", 2 } } }, { "install", nullptr }, { "featured", false } } },
        RowCase {
            "two_slashes", site_row({ { "repo", "a/b/c" } }), json { { "repo", "" }, { "author", "" } } },
        RowCase { "bad_category_kept_out", site_row({ { "category", "Veri Bilimi" } }),
            json { { "category", "" } } },
        RowCase { "upper_case_type", site_row({ { "type", "Skill" } }), std::nullopt },
        RowCase { "mcp_upper", site_row({ { "type", "MCP" } }), std::nullopt },
        RowCase { "long_slug", site_row({ { "slug", std::string(161, 's') } }), std::nullopt },
        RowCase { "blank_title", site_row({ { "title", "  " } }), std::nullopt },
        RowCase { "local_server",
            json { { "slug", "x-site" }, { "type", "mcp" }, { "title", "x server" }, { "repo", "MAKERS/X" },
                { "stats", nullptr } },
            json { { "id", "mcp:io.makers/x" }, { "name", "x server" }, { "install", { { "kind", "mcp" } } },
                { "description", "Local description." } } },
        RowCase { "local_skill_keeps_its_name",
            json {
                { "slug", "kit-site" }, { "type", "skill" }, { "title", "KIT" }, { "repo", "makers/kit" } },
            json { { "id", "skill:makers/kit:SKILL.md" }, { "name", "kit" } } }));

TEST_F(LivePagesTest, RowsOfTheSitePageAreSourcedThere)
{
    // With two slashes the text is not an owner and a repository, so no GitHub link can be made
    // and the item's page on the site becomes its source.
    auto read = util::json::read_text<ListingRow>(site_row({ { "repo", "a/b/c" } }).dump());
    auto record = live->row_record(*read, items);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->item.source, site.base_url() + "/k/kit");
    // The row has no stats, and the item has none either instead of a set of zeros.
    EXPECT_FALSE(record->item.stats);
}

// A staff pick that every search for "kit" finds, ahead of the catalog's items.
std::vector<core::Item> with_kit_pick(const std::vector<core::Item>& items)
{
    // The repository is one that a site row can repeat, which the test of places uses to make a
    // duplicate of this pick.
    auto pick = local_item("quv-pick:kit-pack", "skill", "makers/kit-pack", "kit-pack");
    // The member needs a value before the arrow on the next line may be used.
    pick.pick = core::PickInfo {};
    pick.pick->id = "kit-pack";
    std::vector<core::Item> with_pick { pick };
    with_pick.insert(with_pick.end(), items.begin(), items.end());
    return with_pick;
}

TEST_F(LivePagesTest, ASearchAnswersLiveWithPicksFirstAndRemembersRows)
{
    auto with_pick = with_kit_pick(items);
    answer([](const httplib::Request& request) {
        EXPECT_EQ(request.get_param_value("q"), "kit");
        // Four rows give two items: the second "one" is a duplicate and "Bad.Slug" is not a valid
        // slug. The site's total of 40 is taken as it is, not lowered for the rows that went.
        return page(1, json::array({ row("one"), row("one"), row("two"), row("Bad.Slug") }), true, 40);
    });
    auto result = live->query({ .search = "kit" }, with_pick);
    ASSERT_TRUE(result) << result.error();
    // Fatal, since the indexing below would otherwise run past the end of a shorter list.
    ASSERT_EQ(result->items.size(), 3u);
    EXPECT_EQ(result->items[0].id, "quv-pick:kit-pack");
    EXPECT_EQ(result->items[1].id, "quv-live:one");
    EXPECT_EQ(result->items[2].id, "quv-live:two");
    // The site's 40 and the one matching pick.
    EXPECT_EQ(result->total, 41u);
    EXPECT_EQ(result->has_more, true);
    EXPECT_EQ(result->origin, "live");
    EXPECT_EQ(result->page_size, 24u);
    // A listed row can be found by its identifier afterwards, which resolve and persist depend on.
    EXPECT_TRUE(live->find("quv-live:two"));
    // Page 1 of the same search: no picks, but they still count in the total.
    answer([](const httplib::Request&) { return page(2, json::array({ row("three") })); });
    result = live->query({ .search = "kit", .page = 1 }, with_pick);
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->items.size(), 1u);
    // The second answer carries no total, so 41 is what the first page of this search left behind.
    EXPECT_EQ(result->total, 41u);
}

// Resolving a site skill gives it the registry's recipe and the registry's
// page as its source; listing it again, now or after a restart, keeps the two
// together, so that the recipe still passes the install's check that its
// source implies it, for a second agent as for the first.
TEST_F(LivePagesTest, ListingAgainKeepsTheResolvedRecipeWithItsSource)
{
    answer([](const httplib::Request&) { return page(1, json::array({ row("kit") })); });
    auto listed = live->query({ .search = "kit" }, items);
    ASSERT_TRUE(listed) << listed.error();
    ASSERT_EQ(listed->items.size(), 1u);
    // Before resolving, the source is still the item's page on the site. This is the value that a
    // new listing must not put back.
    EXPECT_EQ(listed->items[0].source, site.base_url() + "/k/kit");
    // The record must have been listed first, since find() is dereferenced here.
    auto resolved = live->resolve(*live->find("quv-live:kit"));
    ASSERT_TRUE(resolved) << resolved.error();
    ASSERT_TRUE(resolved->install);
    // The recipe derived from the resolved item equals the one it carries, so its source and
    // recipe agree.
    ASSERT_EQ(resolved->install, core::clawhub_recipe(*resolved));
    // Stores the record under temp, where the catalog created again below picks it up.
    ASSERT_TRUE(live->persist(*live->find("quv-live:kit")));

    // A fatal assertion inside the lambda ends the lambda and not the test, so the calls that
    // follow it still run.
    auto installable = [&](const std::shared_ptr<LiveCatalog>& store) {
        auto again = store->query({ .search = "kit" }, items);
        ASSERT_TRUE(again) << again.error();
        ASSERT_EQ(again->items.size(), 1u);
        EXPECT_EQ(again->items[0].install, resolved->install);
        EXPECT_EQ(again->items[0].source, resolved->source);
        auto kept = store->find("quv-live:kit");
        ASSERT_TRUE(kept);
        // The listed copy and the remembered record must be equal, or an install that starts from
        // find() would differ from what was shown.
        EXPECT_EQ(kept->item, again->items[0]);
        EXPECT_EQ(kept->item.install, core::clawhub_recipe(kept->item));
    };
    // Run twice because the second listing meets the record that the first one has just written.
    installable(live);
    installable(live);
    // After a restart the stored record is what the listing meets.
    auto restarted = LiveCatalog::create(temp.path(), testing::shared_of(items), endpoints, clock);
    ASSERT_TRUE(restarted) << restarted.error();
    installable(*restarted);
}

TEST_F(LivePagesTest, BadPages)
{
    json rows = json::array();
    // A page holds 24 rows, so 25 is one too many and the whole answer is refused, not cut.
    for (int i = 0; i < 25; ++i)
        rows.push_back(row("r" + std::to_string(i)));
    answer([&](const httplib::Request&) { return page(1, rows); });
    EXPECT_EQ(live->query({ .search = "x" }, items).error(), "Invalid catalog page.");
    answer([](const httplib::Request&) { return page(0, json::array()); });
    EXPECT_EQ(live->query({ .search = "x" }, items).error(), "Invalid catalog page.");
    // Page 5 is asked of the site as 6, and an answer for 7 is ahead of that and refused. An
    // answer for an earlier page is treated differently and gives an empty page.
    answer([](const httplib::Request&) { return page(7, json::array()); });
    EXPECT_EQ(live->query({ .search = "x", .page = 5 }, items).error(), "Invalid catalog page.");
    // From here on the page cannot be read at all, and the message names the missing field or the
    // type that failed.
    answer([](const httplib::Request&) { return json { { "page", 1 } }; });
    auto missing = live->query({ .search = "x" }, items);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("missing field `more`"), std::string::npos) << missing.error();
    answer([](const httplib::Request&) {
        return json { { "page", 1 }, { "more", false }, { "items", json::array({ 1 }) } };
    });
    EXPECT_NE(live->query({ .search = "x" }, items).error().find("struct ListingRow"), std::string::npos);
}

// Top charts with a search: the picks that match lead the first page without
// a place, and the rows keep the places the site's stars gave them whichever
// rows go (one that duplicates a leading pick, one that does not read); the
// next page goes on from there.
TEST_F(LivePagesTest, PlacesFollowTheSitesOrderWhicheverRowsGo)
{
    auto with_pick = with_kit_pick(items);
    // The repository differs from the pick's in letter case alone, so this row must be recognized
    // as the same item and dropped.
    json same_as_pick { { "slug", "kit-pack" }, { "type", "skill" }, { "title", "Kit-Pack" },
        { "repo", "MAKERS/kit-pack" } };
    answer([&](const httplib::Request&) {
        return page(1, json::array({ row("one"), same_as_pick, row("two"), row("Bad.Slug"), row("three") }), true);
    });
    auto first = live->query({ .search = "kit", .sort = "stars" }, with_pick);
    ASSERT_TRUE(first) << first.error();
    std::vector<std::string> ids;
    for (const auto& item : first->items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<std::string> { "quv-pick:kit-pack", "quv-live:one", "quv-live:two", "quv-live:three" }));
    using Places = std::vector<std::optional<std::uint64_t>>;
    // The five rows hold places 1 to 5 before any are removed. The duplicate had 2 and the
    // unreadable row 4, which leaves 1, 3 and 5; the pick in front has no place.
    EXPECT_EQ(first->places, (Places { std::nullopt, 1, 3, 5 }));

    answer([](const httplib::Request&) { return page(2, json::array({ row("four"), row("five") })); });
    auto second = live->query({ .search = "kit", .sort = "stars", .page = 1 }, with_pick);
    ASSERT_TRUE(second) << second.error();
    // The second page starts after the 24 places of the first, so its rows are 25 and 26, however
    // few rows the first page really had.
    EXPECT_EQ(second->places, (Places { 25, 26 }));
}

TEST_F(LivePagesTest, AnEarlierPageAnswersAnEmptyPageWithoutPicks)
{
    // An empty list gives a vector with just the pick. It is copied out, so it outlives the
    // temporary vector.
    auto pick = with_kit_pick({}).front();
    answer([](const httplib::Request& request) {
        EXPECT_EQ(request.get_param_value("sayfa"), "5");
        // The site was asked for page 5 and answers with 3. Both its row and its claim that more
        // follows are ignored.
        return page(3, json::array({ row("x") }), true);
    });
    auto result = live->query({ .kind = "skill", .page = 4 }, std::vector<core::Item> { pick });
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(result->items.empty());
    EXPECT_EQ(result->has_more, false);
    // Four pages of 24 lie before this one and it adds no items: 4 × 24 + 0 = 96.
    EXPECT_EQ(result->total, 96u);
}

TEST_F(LivePagesTest, Page99NeverHasMoreAndPage100AsksNothing)
{
    answer([](const httplib::Request& request) {
        EXPECT_EQ(request.get_param_value("sayfa"), "100");
        // The site says that more follows, but this is the last page that may be asked for, so the
        // claim is overruled.
        return page(100, json::array({ row("last") }), true);
    });
    auto last = live->query({ .search = "x", .page = 99 }, items);
    ASSERT_TRUE(last) << last.error();
    EXPECT_EQ(last->has_more, false);
    // Counted before the call, so that the comparison at the end shows that page 100 sent nothing.
    // The query answers an empty page where catalog_url gives an error.
    auto requests = site.server().requests().size();
    auto beyond = live->query({ .search = "x", .page = 100 }, items);
    ASSERT_TRUE(beyond) << beyond.error();
    EXPECT_TRUE(beyond->items.empty());
    EXPECT_EQ(beyond->has_more, false);
    EXPECT_EQ(site.server().requests().size(), requests);
}

TEST_F(LivePagesTest, SearchTotalsAreCappedAndRememberedPerQuery)
{
    // A search total of 5000 is lowered to 1000 and marked as capped.
    auto capped = live->page_answer({ .search = "pdf" }, {}, true, 5000);
    EXPECT_EQ(capped.total, 1000u);
    EXPECT_EQ(capped.total_capped, true);
    // Sort and page differ from the call above and the total is still found, so neither is part of
    // what a total is remembered by.
    auto known = live->page_answer({ .search = "pdf", .sort = "stars", .page = 1 }, {}, true, std::nullopt);
    EXPECT_EQ(known.total, 1000u);
    // Nothing is known about this search, so the total is what has been passed and what is shown:
    // 2 × 24 + 3 = 51.
    auto other
        = live->page_answer({ .search = "csv", .page = 2 }, std::vector<core::Item>(3), false, std::nullopt);
    EXPECT_EQ(other.total, 51u);
    EXPECT_FALSE(other.total_capped);
    // The site's total of 2 is less than the three items shown, so it is raised to 3.
    auto small = live->page_answer({ .kind = "mcp" }, std::vector<core::Item>(3), false, 2);
    EXPECT_EQ(small.total, 3u);
    // None of these totals needed the category counts.
    EXPECT_EQ(site.server().requests().size(), 0u);
}

TEST_F(LivePagesTest, BrowsingTotalsComeFromTheCategoryCounts)
{
    // The category's count of 120 is used, not the 2 × 24 + 24 = 72 rows seen so far.
    auto by_category = live->page_answer(
        { .category = "veri", .page = 2 }, std::vector<core::Item>(24), true, std::nullopt);
    EXPECT_EQ(by_category.total, 120u);
    // The counts have no row for this category, so the five items shown are the total.
    auto unknown = live->page_answer({ .category = "kod" }, std::vector<core::Item>(5), true, std::nullopt);
    EXPECT_EQ(unknown.total, 5u);
    // Without filters the overall count is used. It stays 5000, since the cap of 1000 is for
    // searches.
    auto all = live->page_answer({}, {}, true, std::nullopt);
    EXPECT_EQ(all.total, 5000u);
    EXPECT_EQ(counts_requests(), 1u);
    // Counts are good for 3600 seconds: at 3599 they are reused, and the one second added below
    // brings the second request.
    clock->advance(std::chrono::seconds(3599));
    (void)live->page_answer({}, {}, true, std::nullopt);
    EXPECT_EQ(counts_requests(), 1u);
    clock->advance(std::chrono::seconds(1));
    (void)live->page_answer({}, {}, true, std::nullopt);
    EXPECT_EQ(counts_requests(), 2u);
}

TEST_F(LivePagesTest, TwoBrowsingAnswersDuringOneSlowFetchMakeOneRequest)
{
    // Each call gets a thread of its own. Whether the second one arrives during the 300 ms fetch
    // or after it, it must use the first one's result, which the single request at the end
    // confirms.
    auto first
        = std::async(std::launch::async, [&] { return live->page_answer({}, {}, true, std::nullopt); });
    auto second
        = std::async(std::launch::async, [&] { return live->page_answer({}, {}, true, std::nullopt); });
    EXPECT_EQ(first.get().total, 5000u);
    EXPECT_EQ(second.get().total, 5000u);
    EXPECT_EQ(counts_requests(), 1u);
}

// The site is not started here, so a test can add its own counts route before calling start().
class FailingCountsTest : public ::testing::Test {
protected:
    quv::testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
};

TEST_F(FailingCountsTest, AFailedFetchWaits300SecondsAndKeepsEarlierCounts)
{
    // Atomic because the handler changes it on a server thread while the test reads it. It counts
    // the requests, and its old value picks the answer.
    std::atomic<int> answers { 0 };
    site.server().routes().Get(
        "/api/catalog/alanlar", [&](const httplib::Request&, httplib::Response& response) {
            // First a good answer, then a zero total.
            json body = { { "total", answers++ == 0 ? 700 : 0 } };
            response.set_content(body.dump(), "application/json");
        });
    site.start();
    auto endpoints = testing::unreachable_endpoints();
    endpoints.site = site.base_url();
    endpoints.ca_file = site.ca_file();
    auto clock = std::make_shared<util::time::ManualClock>(util::time::TimePoint {});
    auto live = *LiveCatalog::create(temp.path(), testing::shared_of({}), endpoints, clock);
    EXPECT_EQ(live->page_answer({}, {}, true, std::nullopt).total, 700u);
    // One hour makes the first counts too old, so the next call has to fetch again.
    clock->advance(std::chrono::hours(1));
    // The zero total fails; the earlier counts stay in use.
    EXPECT_EQ(live->page_answer({}, {}, true, std::nullopt).total, 700u);
    EXPECT_EQ(answers.load(), 2);
    clock->advance(std::chrono::seconds(299));
    // At 299 seconds after the failure the old total is served without a request, and answers
    // stays at 2. One second later the wait is over and the third request goes out.
    EXPECT_EQ(live->page_answer({}, {}, true, std::nullopt).total, 700u);
    EXPECT_EQ(answers.load(), 2);
    clock->advance(std::chrono::seconds(1));
    (void)live->page_answer({}, {}, true, std::nullopt);
    EXPECT_EQ(answers.load(), 3);
}

TEST_F(FailingCountsTest, FinderRowsAreRemembered)
{
    site.start();
    auto live = *LiveCatalog::create(temp.path(), testing::shared_of({}), testing::unreachable_endpoints());
    // A single JSON row goes through the same conversion as a listed one and can be found
    // afterwards, all without a listing request.
    auto item
        = live->remember_find_item({}, json { { "slug", "kit" }, { "type", "mcp" }, { "title", "Kit" } });
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "quv-live:kit");
    EXPECT_TRUE(live->find("quv-live:kit"));
    // A row without type and title, and below it a value that is no object, give an empty result
    // instead of an error.
    EXPECT_FALSE(live->remember_find_item({}, json { { "slug", "kit" } }));
    EXPECT_FALSE(live->remember_find_item({}, json::array({ 1, 2 })));
}

} // namespace
} // namespace quv::live_catalog
