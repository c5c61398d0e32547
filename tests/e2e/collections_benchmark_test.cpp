/*
 * Two end-to-end fixtures run the application against a fake site and read the result from its
 * page through the WebDriver session. In each, the fixture's hooks set up the fake site's data
 * before the application starts, and the test then opens a tab, waits for the page to catch up and
 * checks what it shows. The purchase test also changes the site's data midway: the payment
 * callback replaces the account snapshot, which the page must pick up by itself. The benchmark
 * test works from one fixed data set.
 */
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/http/tunnel_proxy.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_official.h"

namespace quv::testing {
namespace {

// A credit pack bought through the checkout window: the site answers a page
// on the payment provider's sandbox host, which a loopback tunnel serves from
// the fake site; that page records the payment and sends the window on to the
// site's panel, which ends the checkout. The page then polls the account
// until the new balance shows.
class BuyCredits : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        serve_site();
        site->set_account_snapshot({ { "credits", 0 }, { "wallet", 100 } });
        // The port is read from the fake site, so this has to follow serve_site(). The variables
        // are set here because a process takes its environment when it starts; no_proxy keeps
        // loopback requests out of the tunnel.
        proxy = std::make_unique<fakes::TunnelProxy>(
            std::map<std::string, int> { { "sandbox.whop.com:443", site->server().port() } });
        ::setenv("https_proxy", proxy->url().c_str(), 1);
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    }

    void install_site_routes() override
    {
        market = std::make_unique<fakes::FakeSiteMarket>(*site);
        // The snapshot replaces the one set at the start: a wallet of 100 plus the 300 credits
        // bought gives the 400 the test waits for. The callback writes to this fixture, so it must
        // not run once the fixture is gone.
        market->on_payment([this](const std::string&, const std::string& item) {
            paid = item;
            site->set_account_snapshot({ { "credits", 0 }, { "wallet", 400 } });
        });
    }

    // The inherited tear-down comes first, as it ends the application, which may still be using
    // the proxy and the site's routes. The variables belong to the whole test process, so left set
    // they would point later tests at a proxy that has gone.
    void TearDown() override
    {
        DesktopFixture::TearDown();
        for (const char* name : { "https_proxy", "no_proxy" })
            ::unsetenv(name);
        proxy.reset();
        market.reset();
    }

    std::unique_ptr<fakes::TunnelProxy> proxy;
    std::unique_ptr<fakes::FakeSiteMarket> market;
    // Stays empty until the payment callback runs, so an empty value in the final check means that
    // no payment was recorded.
    std::string paid;
};

TEST_F(BuyCredits, the_checkout_window_pays_and_the_page_shows_the_new_balance)
{
    start_signed_in();
    ASSERT_TRUE(open_tab("Collections"));
    ASSERT_TRUE(wait_for(
        "return !!document.getElementById('collections-plans')?.textContent.includes('Your balance');", 150))
        << session->execute("return document.getElementById('collections-plans')?.innerText;");
    session->execute("document.getElementById('collections-plans').scrollIntoView();");
    // A checkout opens once: the button is pressed again only while no checkout has started.
    ASSERT_TRUE(click_text_until("#collections-plans button", "Buy 300 credits for $15",
        "return document.querySelector('.checkout-status')?.hidden === false;", true, 30));
    ASSERT_TRUE(wait_for("return document.querySelector('.checkout-status')?.textContent.includes('Payment "
                         "received') === true;",
        300))
        << session->execute("return document.querySelector('.checkout-status')?.innerText;")
        << driver->standard_error();
    ASSERT_TRUE(wait_for("return document.querySelector('.checkout-status')?.textContent.includes('Your "
                         "balance is now 400 credits.') === true;",
        300))
        << session->execute("return document.querySelector('.checkout-status')?.innerText;");
    // The callback stores the item before it raises the balance, so once the page shows 400 this
    // value is already set.
    EXPECT_EQ(paid, "k300");
    save_screenshot("collections-credits-bought");
}

// The Benchmark tab draws the market's podium and the ranked board.
class BenchmarkTab : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }

    void install_site_routes() override
    {
        official = std::make_unique<fakes::FakeSiteOfficial>(*site, nlohmann::json::array());
        auto board = nlohmann::json::array();
        // Power falls by 7 a step, 90, 83, 76, 69, 62, 55, so the entries are already in rank
        // order without ties. Tool 0 alone has a null change; tool 3, for example, is paid, with a
        // change of 4.5 and the second kind of source.
        for (int i = 0; i < 6; ++i)
            board.push_back({ { "id", "tool-" + std::to_string(i) }, { "title", "Tool " + std::to_string(i) },
                { "href", "/k/tool-" + std::to_string(i) }, { "kind", i % 2 ? "paid" : "free" },
                { "power", 90 - 7 * i },
                { "change", i == 0 ? nlohmann::json(nullptr) : nlohmann::json(1.5 * i) },
                { "scores", { { "claude", 80 - i }, { "codex", 60 + i } } },
                { "source", i < 3 ? "saha" : "tahmini" } });
        official->set_benchmark_market({ { "at", 1765584000 }, { "board", board },
            { "agents",
                { { { "key", "claude" }, { "name", "Claude Code" }, { "race", 71 } },
                    { { "key", "codex" }, { "name", "Codex" }, { "race", 64 } } } },
            { "index",
                { { { "day", "2025-12-10" }, { "free", { { "all", 52.5 } } }, { "paid", { { "all", 61 } } } },
                    { { "day", "2025-12-11" }, { "free", { { "all", 55 } } }, { "paid", { { "all", 60 } } } },
                    { { "day", "2025-12-12" }, { "free", { { "all", 58 } } },
                        { "paid", { { "all", 63 } } } } } },
            { "totals",
                { { "free", 1200 }, { "paid", 40 }, { "quv", 3 }, { "community", 17 }, { "sales7", 9 } } } });
    }

    std::unique_ptr<fakes::FakeSiteOfficial> official;
};

TEST_F(BenchmarkTab, shows_the_podium_and_the_board)
{
    start_signed_in();
    ASSERT_TRUE(open_tab("Benchmark"));
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.bench-place').length === 3;", 150))
        << session->execute("return document.getElementById('benchmark-leaderboard')?.innerText;");
    // Places are read in document order, so the winner stands between the second and the third.
    EXPECT_EQ(session->execute(
                  "return [...document.querySelectorAll('.bench-place')].map(p => p.dataset.rank).join();"),
        "2,1,3");
    ASSERT_TRUE(wait_for("return document.querySelectorAll('.bench-table tbody tr').length === 6;", 150))
        << session->execute("return document.getElementById('benchmark-leaderboard')?.innerText;");
    EXPECT_EQ(session->execute(
                  "return document.querySelector('.bench-table tbody tr').textContent.includes('Tool 0');"),
        true);
    // Six is the length of the board; the totals sent with it, such as 1200 free, must not show up
    // as this count.
    EXPECT_EQ(
        session->execute("return document.querySelector('.bench-summary').textContent;"), "6 tools ranked");
    save_screenshot("benchmark-podium-board");
}

} // namespace
} // namespace quv::testing
