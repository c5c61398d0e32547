/*
 * Checks how LiveCatalog asks the site for benchmark rows, community topics and comments, and how
 * it reads the answers. The fixture serves three routes. The benchmark route calls a function that
 * a test can swap with answer() before its next request, and last_target() then shows the address
 * that the query became. The parameterized cases need no site: they lay a site document over the
 * default benchmark results and compare. The last test shows the same defaults coming back when
 * the site cannot be reached.
 */
#include <gtest/gtest.h>

#include "fakes/site/fake_site.h"
#include "live_catalog/listings.h"
#include "live_catalog/live_catalog.h"
#include "live_catalog/live_fixture.h"
#include "support/temp_folder.h"

namespace quv::live_catalog {
namespace {

using json = nlohmann::json;

// The row has no change member and lists codex before claude, so the written form can show the
// null that fills the gap and the scores sorted by name.
json benchmark_row(int n)
{
    return { { "id", "r" + std::to_string(n) }, { "title", "T" }, { "href", "/k/t" }, { "kind", "skill" },
        { "power", 200 }, { "scores", { { "codex", 7 }, { "claude", 9 } } } };
}

json rows(int count)
{
    json out = json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(benchmark_row(i));
    return out;
}

class ListingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler runs on a server thread and looks up benchmark on each request, under the
        // mutex, so a function swapped in between two calls answers the second.
        site.server().routes().Get(
            "/api/benchmark", [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard guard(mutex);
                response.set_content(benchmark(request).dump(), "application/json");
            });
        site.server().routes().Get("/api/konular", [](const httplib::Request&, httplib::Response& response) {
            // Just the author's name is given, which leaves id and staff to be filled in when the
            // topic is read.
            json topic = { { "id", "t1" }, { "title", "Hi" }, { "body", "b" }, { "channel", "genel" },
                { "author", { { "name", "Ada" } } }, { "at", "2026-12-01T00:00:00Z" }, { "replies", 2 },
                { "votes", 3 }, { "locked", false } };
            response.set_content(
                json { { "items", { topic } }, { "more", true } }.dump(), "application/json");
        });
        site.server().routes().Get("/api/comments", [](const httplib::Request&, httplib::Response& response) {
            // Without skill, name and staff, so the comments test can see what stands in for them:
            // null, null and false.
            json comment
                = { { "id", "c1" }, { "text", "Nice" }, { "kind", "yorum" }, { "at", "x" }, { "votes", 1 } };
            response.set_content(json { { "comments", { comment } } }.dump(), "application/json");
        });
        site.start();
        auto endpoints = testing::unreachable_endpoints();
        endpoints.site = site.base_url();
        endpoints.ca_file = site.ca_file();
        live = *LiveCatalog::create(temp.path(), testing::shared_of({}), endpoints);
    }

    // Takes the same mutex as the route, so a request in progress never sees a half-replaced
    // function.
    void answer(std::function<json(const httplib::Request&)> next)
    {
        std::lock_guard guard(mutex);
        benchmark = std::move(next);
    }

    // Call this only after a request has been made: back() on an empty list is undefined
    // behaviour.
    std::string last_target() { return site.server().requests().back().target; }

    quv::testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    std::shared_ptr<LiveCatalog> live;
    std::mutex mutex;
    // Three board rows against forty items, so the number of rows in a page tells which of the two
    // lists was read.
    std::function<json(const httplib::Request&)> benchmark = [](const httplib::Request&) {
        return json { { "at", 1700000000 }, { "agents", { { { "key", "codex" }, { "name", "Codex" } } } },
            { "board", rows(3) }, { "items", rows(40) } };
    };
};

TEST_F(ListingsTest, TheBoardTakesNoPairsAndNeverHasMore)
{
    // With neither search nor agent the board is read, and the address carries no query at all.
    auto page = live->benchmark({});
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(last_target(), "/api/benchmark");
    EXPECT_EQ(page->rows.size(), 3u);
    EXPECT_FALSE(page->more);
    // The site's at member is written out as updatedAt.
    EXPECT_TRUE(
        util::json::write_text(*page).starts_with(R"({"updatedAt":1700000000,"agents":[{"key":"codex",)"));
    EXPECT_EQ(util::json::write_text(page->rows[0]),
        R"({"id":"r0","title":"T","href":"/k/t","kind":"skill","power":200,"change":null,"scores":{"claude":9,"codex":7}})");
}

TEST_F(ListingsTest, AnAgentAloneSearchesFromPageOne)
{
    // An agent without a search still switches from the board to the paged list, sending an empty
    // q. The answer holds 40 rows, a full page, so more is true.
    auto page = live->benchmark({ .agent = "claude" });
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(last_target(), "/api/benchmark?sira=kutuphane&sayfa=1&q=&ajan=claude");
    EXPECT_TRUE(page->more);
    // One row short of a full page, which makes more false below.
    answer([](const httplib::Request&) { return json { { "items", rows(39) } }; });
    // The search is trimmed and its inner space becomes a plus sign. An agent with a space in it
    // is dropped, ajan pair and all, instead of failing the call.
    page = live->benchmark({ .search = " two words ", .agent = "bad agent", .page = 3 });
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(last_target(), "/api/benchmark?sira=kutuphane&sayfa=3&q=two+words");
    EXPECT_FALSE(page->more);
}

TEST_F(ListingsTest, RefusalsBeforeAnyRequest)
{
    // Both ends of the page range are tried, 0 and 100,001. The default community query is refused
    // too, so callers of community() have to set a page.
    EXPECT_EQ(live->benchmark({ .search = "x", .page = 0 }).error(), "Invalid benchmark page.");
    EXPECT_EQ(live->benchmark({ .search = "x", .page = 100'001 }).error(), "Invalid benchmark page.");
    EXPECT_EQ(live->community({}).error(), "Invalid community page.");
    EXPECT_EQ(live->community({ .page = 100'001 }).error(), "Invalid community page.");
    EXPECT_EQ(live->comments("not-a-uuid").error(), "Invalid topic identifier.");
    // The proof that the refusals above were decided before anything was sent.
    EXPECT_TRUE(site.server().requests().empty());
}

TEST_F(ListingsTest, MissingRowsAreAnInvalidResponse)
{
    // The list needed depends on the query: the items here do not stand in for a null board, and
    // in the next case the board does not stand in for missing items.
    answer([](const httplib::Request&) { return json { { "board", nullptr }, { "items", rows(1) } }; });
    EXPECT_EQ(live->benchmark({}).error(), "Invalid benchmark response.");
    answer([](const httplib::Request&) { return json { { "board", rows(1) } }; });
    EXPECT_EQ(live->benchmark({ .search = "x" }).error(), "Invalid benchmark response.");
    // The market document has to be an object, so an array is refused even though the document is
    // otherwise passed on unread.
    answer([](const httplib::Request&) { return json::array({ 1 }); });
    EXPECT_EQ(live->benchmark_market().error(), "Invalid benchmark response.");
    // Here the list is present but a row is incomplete, so the reader's own message comes through
    // and names the missing field.
    answer([](const httplib::Request&) { return json { { "board", { { { "id", "r" } } } } }; });
    auto broken = live->benchmark({});
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("missing field `title`"), std::string::npos) << broken.error();
}

TEST_F(ListingsTest, TheMarketDocumentIsAnsweredAsItIs)
{
    answer([](const httplib::Request&) { return json { { "b", 1 }, { "a", { { "z", true } } } }; });
    auto market = live->benchmark_market();
    ASSERT_TRUE(market) << market.error();
    // Equality goes by content, so the members may be written in another order than the site sent
    // them.
    EXPECT_EQ(*market, (json { { "a", { { "z", true } } }, { "b", 1 } }));
}

TEST_F(ListingsTest, TopicsSendTheirPairsInOrder)
{
    // The search is trimmed. The pairs go out in a fixed order, page, sort, channel and search,
    // which the address below checks as one string.
    auto page = live->community({ .search = " help ", .channel = "yardim", .page = 2 });
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(last_target(), "/api/konular?sayfa=2&sira=gundem&kanal=yardim&q=help");
    EXPECT_TRUE(page->more);
    EXPECT_EQ(util::json::write_text(page->items[0].author), R"({"id":null,"name":"Ada","staff":false})");
    // A channel with a capital letter is left out of the address, and the request is still made.
    ASSERT_TRUE(live->community({ .channel = "Genel", .page = 1 }));
    EXPECT_EQ(last_target(), "/api/konular?sayfa=1&sira=gundem");
}

TEST_F(ListingsTest, CommentsOfATopicInAnyUuidForm)
{
    // Braces and capitals are accepted. The identifier is sent in lower case with hyphens, behind
    // a konu prefix whose colon is encoded as %3A.
    ASSERT_TRUE(live->comments("{6FA459EA-EE8A-3CA4-894E-DB77E160355E}"));
    EXPECT_EQ(last_target(), "/api/comments?skill=konu%3A6fa459ea-ee8a-3ca4-894e-db77e160355e");
    // No topic means no skill pair, which asks for the comments without a filter.
    auto all = live->comments(std::nullopt);
    ASSERT_TRUE(all);
    EXPECT_EQ(last_target(), "/api/comments");
    EXPECT_EQ(util::json::write_text(*all),
        R"({"comments":[{"id":"c1","skill":null,"name":null,"text":"Nice","kind":"yorum","at":"x","votes":1,"staff":false}]})");
}

struct ResultsCase {
    const char* label;
    json site;
    // A patch on the default results: an empty object means that the site's document changed
    // nothing.
    json expected_changes;
};

void PrintTo(const ResultsCase& c, std::ostream* out)
{
    *out << c.label;
}

class BenchmarkResults : public ::testing::TestWithParam<ResultsCase> { };

TEST_P(BenchmarkResults, TakeOnlyTheKnownMembersOfTheRightKind)
{
    json expected = default_benchmark_results();
    // A merge patch goes into nested objects but replaces arrays whole, so the totals case changes
    // success and keeps the other default totals.
    expected.merge_patch(GetParam().expected_changes);
    EXPECT_EQ(benchmark_results_from(GetParam().site), expected);
}

// Each member is judged alone. A fraction or a negative number of days is ignored and 14 is taken.
// In totals, success is kept while the null, the text and the unknown member beside it are
// dropped. An array is taken whatever its elements are, but text in the place of an array is not.
INSTANTIATE_TEST_SUITE_P(Cases, BenchmarkResults,
    ::testing::Values(ResultsCase { "not_an_object", json::array(), json::object() },
        ResultsCase { "fraction_days", { { "window_days", 7.5 } }, json::object() },
        ResultsCase { "negative_days", { { "window_days", -1 } }, json::object() },
        ResultsCase { "days", { { "window_days", 14 } }, { { "window_days", 14 } } },
        ResultsCase { "totals",
            { { "totals",
                { { "reports", nullptr }, { "success", 0.93 }, { "extra", 5 }, { "rating", "x" } } } },
            { { "totals", { { "success", 0.93 } } } } },
        ResultsCase { "arrays", { { "agents", { 1, "two" } }, { "days", "none" }, { "other", 1 } },
            { { "agents", { 1, "two" } } } }));

TEST(BenchmarkResultsSite, ADownSiteAnswersTheDefaults)
{
    quv::testing::TempFolder temp;
    // Creating the catalog succeeds although the site is unreachable; the failure is met in the
    // call below, which returns the defaults and not an error.
    auto live = *LiveCatalog::create(temp.path(), testing::shared_of({}), testing::unreachable_endpoints());
    auto results = live->benchmark_results();
    EXPECT_EQ(results, default_benchmark_results());
    EXPECT_EQ(results["window_days"], 30);
    EXPECT_TRUE(results.dump().starts_with(R"({"agents":[],"days":[],)"));
}

} // namespace
} // namespace quv::live_catalog
