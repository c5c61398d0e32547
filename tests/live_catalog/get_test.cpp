/*
 * Fetches single addresses through LiveCatalog::get from a fake loopback site and compares the
 * body or the exact error text. SetUp gives the site one route for each outcome, starts it, and
 * then builds the catalog from the running site's address and certificate file. The tests go
 * through the get() helper, or call the catalog directly when they need another kind of fetched
 * document. The last tests cover time: one builds its own catalog around a client with a short
 * overall limit, the other reads the live catalog's client settings.
 */
#include <gtest/gtest.h>

#include "fakes/http/scripted_server.h"
#include "fakes/site/fake_site.h"
#include "live_catalog/live_catalog.h"
#include "live_catalog/live_fixture.h"
#include "support/temp_folder.h"

namespace quv::live_catalog {
namespace {

// The largest body accepted, 2,097,152 bytes. The client's own cap is one byte more, so a body one
// byte over can still arrive and get its own message.
constexpr std::size_t limit = 2 * 1024 * 1024;

class LiveGetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& server = site.server();
        server.serve("/exact", 200, std::string(limit, 'a'), "application/json");
        server.serve("/over", 200, std::string(limit + 1, 'a'), "application/json");
        // With no length in the head there is nothing to refuse early, so this body has to be
        // counted as it arrives.
        server.serve_without_length("/over-unannounced", std::string(limit + 1, 'a'));
        // The 10 s stall is longer than both the 7 s idle limit and the 5 s bound the test sets,
        // so waiting for the body would show.
        server.stall_in_body("/announced", "{", limit + 1, std::chrono::milliseconds(10'000));
        server.redirect("/moved", 302, "/exact");
        server.serve("/missing", 404, "no", "text/plain");
        server.serve("/failing", 503, "down", "text/plain");
        server.serve("/no-content", 204, "");
        server.serve_chunked("/drip", std::vector<std::string>(40, "x"), std::chrono::milliseconds(50));
        site.serve_catalog([](const httplib::Request&) { return nlohmann::json { { "page", 1 } }; });
        site.add_session("token", { { "id", "u1" } });
        site.start();
        // Starting from endpoints that lead nowhere means that just the two values set below point
        // at the running site.
        endpoints = testing::unreachable_endpoints();
        endpoints.site = site.base_url();
        endpoints.ca_file = site.ca_file();
        auto made = LiveCatalog::create(temp.path(), testing::shared_of({}), endpoints);
        // A fatal failure here keeps the test body from running, so no test meets a null live.
        ASSERT_TRUE(made) << made.error();
        live = *made;
    }

    Result<std::string> get(const std::string& path, std::string_view accept = "application/json")
    {
        return live->get(site.base_url() + path, accept, fetched::catalog_page);
    }

    // Members are built in this order and destroyed in reverse: site needs temp.path() when it is
    // built, and live goes before the site and folder it uses.
    quv::testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    util::http::Endpoints endpoints;
    std::shared_ptr<LiveCatalog> live;
};

TEST_F(LiveGetTest, TakesTwoMebibytesAndRefusesOneByteMore)
{
    auto exact = get("/exact");
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(exact->size(), limit);
    // Announced, it is refused at the head; unannounced, one byte past the limit.
    EXPECT_EQ(get("/over").error(), "Invalid catalog response.");
    EXPECT_EQ(get("/over-unannounced").error(), "Catalog response is too large.");
}

TEST_F(LiveGetTest, RefusesAnOversizedAnnouncementWithoutReadingTheBody)
{
    // The body would stall for 10 s after its first byte; the refusal is at once.
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(get("/announced").error(), "Invalid catalog response.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(LiveGetTest, StatusesOutsideSuccess)
{
    // The redirect gets the general message, while the 404 and 503 below are named with host and
    // status.
    EXPECT_EQ(get("/moved").error(), "Invalid catalog response.");
    // A refusal names what was fetched, the site's host and the status, never the address.
    EXPECT_EQ(get("/missing").error(), "The catalog page was refused by 127.0.0.1 (404).");
    // Called without the helper, which passes catalog_page, to show that the fetched value chooses
    // the noun that opens the message.
    EXPECT_EQ(live->get(site.base_url() + "/failing", "application/json", fetched::benchmark).error(),
        "The benchmark was refused by 127.0.0.1 (503).");
    // A 204 is a success with an empty body, not an error.
    EXPECT_EQ(get("/no-content").value(), "");
    // The 302 points to /exact, so zero hits there prove that it was not followed.
    EXPECT_EQ(site.server().hits("/exact"), 0u);
}

TEST_F(LiveGetTest, AnUnreachableSiteIsNamedByItsHostWithoutTheAddress)
{
    std::string closed = "https://127.0.0.1:" + std::to_string(fakes::refused_port());
    EXPECT_EQ(live->get(closed + "/k/some-item", "text/html", fetched::tool_page).error(),
        "The tool’s page could not be loaded: 127.0.0.1 could not be reached. Check your internet "
        "connection.");
}

TEST_F(LiveGetTest, SendsItsAcceptAndUserAgentAndNeverACookie)
{
    ASSERT_TRUE(get("/api/catalog", "text/html"));
    auto requests = site.server().requests();
    // One request in all also shows that creating the catalog in SetUp sent nothing to the site.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Accept"), "text/html");
    EXPECT_EQ(requests[0].header("User-Agent"), "quvskills-desktop/0.5");
    EXPECT_EQ(requests[0].header("Cookie"), "");
    EXPECT_EQ(requests[0].header("Authorization"), "");
}

// A peer that keeps sending a byte now and then never trips the wait for
// each piece; only the whole-request limit ends it.
TEST_F(LiveGetTest, AWholeRequestLimitEndsADrip)
{
    // The drip is 40 pieces 50 ms apart, about 2000 ms in all. No gap comes near the 7 s idle
    // limit, so the 500 ms total has to end it, and the 1900 ms bound below fails a run that read
    // the drip to its end.
    auto client = util::http::Client::create({ .user_agent = "quvskills-desktop/0.5",
        .total_timeout = std::chrono::milliseconds(500),
        .idle_timeout = std::chrono::seconds(7),
        .ca_file = site.ca_file() });
    ASSERT_TRUE(client) << client.error();
    // The constructor is used instead of create() because it accepts a ready client. The client is
    // moved in, so it must not be used after this line.
    LiveCatalog dripping(temp.path() / "live-items", std::move(*client), endpoints, testing::shared_of({}),
        std::make_shared<util::time::SystemClock>());
    auto started = std::chrono::steady_clock::now();
    auto answer = dripping.get(site.base_url() + "/drip", "application/json", fetched::comments);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "The comment list from 127.0.0.1 took too long. Try again later.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
}

TEST(LiveClientSettings, AreTheLiveCatalogsOwn)
{
    auto settings = client_settings(testing::unreachable_endpoints());
    EXPECT_EQ(settings.user_agent, "quvskills-desktop/0.5");
    EXPECT_EQ(settings.connect_timeout, std::chrono::seconds(3));
    EXPECT_EQ(settings.idle_timeout, std::chrono::seconds(7));
    EXPECT_EQ(settings.total_timeout, std::chrono::seconds(15));
    EXPECT_EQ(settings.body_cap, limit + 1);
}

} // namespace
} // namespace quv::live_catalog
