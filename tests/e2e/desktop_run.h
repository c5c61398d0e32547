#pragma once

// One run of the real application in its window, with no test framework
// around it: a temporary home with its own XDG folders, WebKitWebDriver on a
// free loopback port, a session that starts `quv-skills --automation`, the
// loopback site with one account, and the page's bridge. The window tests'
// fixture and the window benchmarks stand on it. A step that can fail
// answers with the reason, empty when it did not.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/child_process.h"
#include "e2e/webdriver_session.h"
#include "fakes/site/fake_site.h"
#include "fakes/site/fake_site_auth.h"

namespace quv::testing {

class DesktopRun {
public:
    // Makes `home` afresh and points this process's environment at it (the
    // application and the driver inherit it): its own XDG folders, settings
    // in memory, no site (live catalog queries fail at once on the loopback
    // and answer offline), and animations off unless `full_motion`.
    // The page's clock reads `default_clock` when the application starts.
    void enter_home(const std::filesystem::path& home, bool full_motion);
    // The instant (RFC 3339) the page's clock and the served site's read when
    // the application starts, running on from there: what follows the
    // calendar (Today's stories, dates beside now) is then the same whatever
    // day the test runs. Set before the site is served and the application
    // started. The application's own clock stays the machine's.
    [[nodiscard]] std::string set_clock(const std::string& instant);
    // A Wednesday in the middle of a month, at noon in UTC: the same
    // calendar day in most time zones, far from a month's or a year's end.
    static constexpr const char* default_clock = "2026-12-09T12:00:00Z";
    // Starts WebKitWebDriver on a free loopback port and gives it a few
    // seconds to answer.
    std::string start_driver();
    // Claude Code in the home, with an empty settings file: an agent to install to.
    void add_claude_code() const;
    // Serves a loopback site with one account and points the application at
    // it; `add_routes` runs before it starts. `extra_ca_files` are trusted too.
    void serve_site(const std::vector<std::filesystem::path>& extra_ca_files = {},
        const std::function<void()>& add_routes = {});
    // Starts `application` under the driver and waits until its page has
    // booted. When the driver starts no session, `session` is stuck with the
    // driver's answer, which is also the reason given.
    std::string launch(const std::filesystem::path& application);
    // Signs the launched application in to the served site and reloads the
    // page, which enters the workspace; done once its first load has settled.
    std::string sign_in();
    // Starts `application` and signs it in.
    std::string launch_signed_in(const std::filesystem::path& application);
    // The application the driver launched from `application`, while it runs.
    std::optional<ProcessEntry> application_process(const std::filesystem::path& application) const;
    // The process of the window's page: the application's WebKitWebProcess.
    static std::optional<ProcessEntry> page_process(const ProcessEntry& application);
    // Ends the page's process as the system ending it for its memory would
    // (SIGKILL), and waits until it has ended; false when there was none.
    static bool end_page_process(const ProcessEntry& application);
    // A new session on the running application once its page has booted
    // again in a new process (the driver ends the session whose page's
    // process ended); the reason when not.
    std::string attach_again(const ProcessEntry& application);
    // Ends the page's process, waits until the window has started another
    // and the page has loaded in it, and attaches again; the reason when not.
    // (A process that ends while WebKit still starts it takes the
    // application with it: WebKit's own failure, which no page that has
    // loaded can meet, so the page is let load first.)
    std::string end_page_and_attach_again(const ProcessEntry& application);
    // Ends the session, the driver and the site, and removes the home.
    void end();

    // Reloads the page and waits until the new document has booted: until
    // then the old one still answers scripts.
    bool reload_page();
    // Waits until the script returns true; false after about `tries` × 100 ms.
    bool wait_for(const std::string& script, int tries = 100);
    // Runs the script `action` until the script `done` returns true, checking
    // every 100 ms and acting again every `every` checks while it does not:
    // an action can be lost while the page settles. Once it has taken, an
    // action must be harmless to repeat, so `done` reads its first effect
    // (for a toggle, the toggle's own state) rather than a slow result.
    bool act_until(const std::string& action, const std::string& done, int tries = 300, int every = 10);
    bool act_until(const std::function<void()>& action, const std::function<bool()>& done, int tries = 300,
        int every = 10);
    // Shows the signed-out landing in `language` ("en" or "tr") through its
    // language button; the page keeps the language once signed in.
    bool show_landing_in(const std::string& language);
    // Opens a tab of the dock by its label, clicking again until it is the
    // current one: right after start-up the workspace can still be settling.
    bool open_tab(const std::string& label);
    // Picks an entry of the account menu, opening the menu again while it is
    // closed, for the same reason.
    bool open_account_menu_item(const std::string& label);
    // Picks a view of the tray under the dock by its label (through its
    // "More" menu when the tray has no room for it), clicking again until it
    // is the current one.
    bool open_tray_item(const std::string& label);
    // The script that finds the first enabled element under `css` whose
    // trimmed text is `text` (or that holds it, when `exact` is false), or
    // undefined.
    static std::string element_with_text(const std::string& css, const std::string& text, bool exact = true);
    // Calls a command through the page's bridge; the reply envelope.
    nlohmann::json reply_of(const std::string& name, const std::string& args_json);
    // Waits until the page has drawn two more frames, so that what it left
    // for its next frame (focus moves, measurements) has run.
    void draw_frames();

    std::filesystem::path home;
    std::unique_ptr<ChildProcess> driver;
    std::unique_ptr<WebDriverSession> session;
    std::unique_ptr<fakes::FakeSite> site;
    std::unique_ptr<fakes::FakeSiteAuth> site_auth;
    // How long a call to the driver may go unanswered before the session
    // counts as stuck; set before `launch`.
    std::chrono::seconds driver_call_limit { WebDriverSession::default_call_limit };
    static constexpr const char* account_email = "ada@example.com";
    static constexpr const char* account_password = "correct horse battery";

private:
    int m_port { 0 };
};

int free_loopback_port();

} // namespace quv::testing
