#pragma once

// What every end-to-end test of the real binary needs: a temporary home with
// its own XDG folders, WebKitWebDriver on a free loopback port, a session
// that starts `quv-skills --automation`, and the page's bridge.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/child_process.h"
#include "e2e/webdriver_session.h"
#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_auth.h"

namespace quv::testing {

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs after the home exists and before the driver starts, so that the
    // variables it sets reach the application.
    virtual void before_driver_starts() { }
    // Whether the page runs with animations on; off unless a test looks at them.
    virtual bool full_motion() const { return false; }
    // The executable the session starts; the build's own unless a test runs
    // a copy placed elsewhere.
    virtual std::filesystem::path application() const;

    // Starts the application and waits until its page has loaded.
    void start_session();
    // Serves a loopback site with one account and points the application at
    // it; call from `before_driver_starts`. `extra_ca_files` are trusted too.
    void serve_site(const std::vector<std::filesystem::path>& extra_ca_files = {});
    // Adds routes to the served site before it starts.
    virtual void install_site_routes() { }
    // Starts the application signed in to the served site, in the workspace.
    void start_signed_in();
    // Waits until the script returns true; false after about `tries` × 100 ms.
    bool wait_for(const std::string& script, int tries = 100);
    // Opens a tab of the dock by its label, clicking again until it is the
    // current one: right after start-up the workspace can still be settling.
    bool open_tab(const std::string& label);
    // Picks an entry of the account menu, opening the menu again while it is
    // closed, for the same reason.
    bool open_account_menu_item(const std::string& label);
    // Clicks the first enabled element under `css` whose trimmed text is
    // `text` (or that holds it, when `exact` is false), once one shows.
    bool click_text(const std::string& css, const std::string& text, bool exact = true, int tries = 200);
    // The text of the page's main area, for failure messages.
    std::string main_text();
    // Calls a command through the page's bridge; the reply envelope.
    nlohmann::json reply_of(const std::string& name, const std::string& args_json);
    // Keeps a screenshot of the window among the test artifacts.
    void save_screenshot(const std::string& name);

    std::filesystem::path home;
    std::unique_ptr<ChildProcess> driver;
    std::unique_ptr<WebDriverSession> session;
    std::unique_ptr<fakes::FakeSite> site;
    std::unique_ptr<fakes::FakeSiteAuth> site_auth;
    static constexpr const char* account_email = "ada@example.com";
    static constexpr const char* account_password = "correct horse battery";

private:
    int m_port { 0 };
};

int free_loopback_port();

} // namespace quv::testing
