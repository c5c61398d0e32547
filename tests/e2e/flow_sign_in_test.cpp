#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_auth.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// A web sign-in through the flow window of the real binary: the site sends
// the window to the provider (another host), the provider back to the site's
// callback, which sets the session cookie and ends on the panel. The
// application must take the session over and report it to the page.
class FlowSignIn : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        fs::create_directories(home / "site");
        fs::create_directories(home / "provider");
        site = std::make_unique<fakes::FakeSite>(home / "site");
        provider = std::make_unique<fakes::HttpsServer>(home / "provider");
        // The provider is reached by name, so that its host differs from the
        // site's address.
        provider_url = "https://localhost:" + std::to_string(provider->port());
        auth = std::make_unique<fakes::FakeSiteAuth>(*site, provider_url);
        auth->set_web_sign_in(
            std::string(64, 'e'), { { "id", "u9" }, { "name", "Web" }, { "email", "web@example.com" } });
        route_provider();
        site->start();
        provider->start();

        auto bundle = home / "authorities.pem";
        {
            std::ofstream out(bundle);
            for (const auto& file : { site->ca_file(), provider->ca_file() })
                out << std::ifstream(file).rdbuf();
        }
        ::setenv("QUV_SITE_URL", site->base_url().c_str(), 1);
        ::setenv("QUV_GITHUB_WEB_URL", provider_url.c_str(), 1);
        ::setenv("QUV_CA_FILE", bundle.c_str(), 1);
    }

    // The provider's sign-in page: here it sends the browser straight back.
    virtual void route_provider()
    {
        provider->redirect("/login/oauth/authorize", 302, site->base_url() + "/auth/github/callback?code=1");
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        for (const char* name : { "QUV_SITE_URL", "QUV_GITHUB_WEB_URL", "QUV_CA_FILE" })
            ::unsetenv(name);
    }

    std::unique_ptr<fakes::HttpsServer> provider;
    std::unique_ptr<fakes::FakeSiteAuth> auth;
    std::string provider_url;
};

TEST_F(FlowSignIn, ends_with_the_session_and_then_the_flow_completed)
{
    start_session();
    session->execute("window.__flowEvents = [];"
                     "window.addEventListener('quv:host-event', e => window.__flowEvents.push(e.detail));");
    auto reply = reply_of("site_flow_open", "{request: {kind: 'signIn', provider: 'github'}}");
    ASSERT_EQ(reply["ok"], true) << reply;
    auto id = reply["value"].get<std::string>();

    nlohmann::json events;
    for (int i = 0; i < 300; ++i) {
        events = session->execute("return window.__flowEvents;");
        if (events.size() >= 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(events.size(), 2u) << events << driver->standard_error();
    EXPECT_EQ(events[0]["event"], "site-session");
    EXPECT_EQ(events[0]["payload"]["signedIn"], true);
    EXPECT_EQ(events[0]["payload"]["user"]["name"], "Web");
    EXPECT_EQ(events[1]["event"], "site-flow");
    EXPECT_EQ(events[1]["payload"],
        (nlohmann::json { { "id", id }, { "flow", "signIn" }, { "status", "completed" } }));

    EXPECT_EQ(reply_of("site_session", "{}")["value"]["signedIn"], true);
    // The provider was visited in the window, never by the application.
    EXPECT_EQ(provider->requests().size(), 1u);
}

// The user gives up on the sign-in, again and again: every open flow window
// is closed through the bridge, some while their provider page is still
// loading. The window and its WebKit objects must go on the main loop each
// time, whichever thread let go of them last.
class FlowCancel : public FlowSignIn {
protected:
    void route_provider() override
    {
        provider->stall_before_head("/login/oauth/authorize", std::chrono::milliseconds(1500));
    }
};

TEST_F(FlowCancel, opening_and_cancelling_many_times_keeps_the_application_up)
{
    start_session();
    ASSERT_EQ(session->execute("return matchMedia('(prefers-reduced-motion: reduce)').matches;"), true);
    session->execute("window.__flowEvents = [];"
                     "window.addEventListener('quv:host-event', e => window.__flowEvents.push(e.detail));");
    constexpr int rounds = 24;
    std::vector<std::string> ids;
    for (int round = 0; round < rounds; ++round) {
        auto opened = reply_of("site_flow_open", "{request: {kind: 'signIn', provider: 'github'}}");
        ASSERT_EQ(opened["ok"], true) << "round " << round << ": " << opened << driver->standard_error();
        ids.push_back(opened["value"].get<std::string>());
        if (round % 2 == 1) {
            // Close while the provider's page is loading; a new window reaches it late on a loaded machine.
            auto before = provider->hits("/login/oauth/authorize");
            for (int wait = 0; wait < 600 && provider->hits("/login/oauth/authorize") == before; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_GT(provider->hits("/login/oauth/authorize"), before) << "round " << round;
        }
        auto closed = reply_of("site_flow_close", "{}");
        ASSERT_EQ(closed["ok"], true) << "round " << round << ": " << closed << driver->standard_error();
    }

    nlohmann::json events;
    for (int i = 0; i < 300; ++i) {
        events = session->execute("return window.__flowEvents.filter(e => e.event === 'site-flow');");
        if (events.size() >= ids.size())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(events.size(), ids.size()) << events << driver->standard_error();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(events[i]["payload"],
            (nlohmann::json { { "id", ids[i] }, { "flow", "signIn" }, { "status", "cancelled" } }));
    // Still up, and still answering.
    EXPECT_EQ(reply_of("site_session", "{}")["ok"], true);
    EXPECT_EQ(reply_of("site_flow_close", "{}")["ok"], true);
}

} // namespace
} // namespace quv::testing
