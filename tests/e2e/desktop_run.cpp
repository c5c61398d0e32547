/*
 * Drives the built application in its window through WebKitWebDriver, with a throwaway home
 * directory and, if asked, a fake site on the loopback interface. Settings travel as environment
 * variables of the test process, which the driver and the application inherit, so enter_home and
 * serve_site have to come before start_driver, and launch after it. Page steps are JavaScript
 * snippets run through the shared session and repeated until a second snippet confirms the result.
 * Steps that can fail in several ways return a message, empty on success. At the close, end takes
 * everything down and removes the home.
 */
#include "e2e/desktop_run.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fakes/site/fake_site_clock.h"
#include "support/poll.h"
#include "util/time/rfc3339.h"

namespace quv::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The application's web processes outlive the session by a moment and
// may still be writing their shader cache into the home: remove it again
// until they have gone, rather than fail the test on their leftovers.
void remove_home(const fs::path& home)
{
    std::error_code error;
    poll_until(
        [&] {
            error.clear();
            fs::remove_all(home, error);
            return !error;
        },
        10s, 100ms);
    // Ten seconds of failed tries end in an exception, so neither enter_home nor end returns
    // normally with the directory still there.
    if (error)
        throw fs::filesystem_error("the test's home stays", home, error);
}

} // namespace

// Binds to port zero, which lets the kernel pick an unused port, and reads the choice back with
// getsockname. The socket is closed on return, so the port is not reserved and should be used at
// once. Returns 0 when binding or reading back fails.
int free_loopback_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Starts from an empty directory even if an earlier run left one at the same path. The site
// address set here is only a default, which serve_site replaces.
void DesktopRun::enter_home(const fs::path& path, bool full_motion)
{
    home = path;
    remove_home(home);
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // Animations off, as a user can set them: the page then asks for reduced
    // motion and its animated scenes stay still, so a loaded machine's
    // software rendering is not spent on them.
    if (!full_motion) {
        fs::create_directories(home / ".config/gtk-3.0");
        std::ofstream(home / ".config/gtk-3.0/settings.ini") << "[Settings]\ngtk-enable-animations=false\n";
    }
    ::setenv("QUV_SITE_URL", "https://127.0.0.1:9", 1);
    (void)set_clock(default_clock);
}

// Gives the application and the fake site the same starting instant. The text is parsed before
// anything is changed, so a malformed one returns a message and leaves both clocks as they were.
// The variable reaches only processes started afterwards.
std::string DesktopRun::set_clock(const std::string& instant)
{
    auto start = util::time::parse_rfc3339(instant);
    if (!start)
        return instant + " is not an RFC 3339 time: " + start.error();
    ::setenv("QUV_TEST_CLOCK", instant.c_str(), 1);
    fakes::site_clock::run_from(util::time::unix_millis(*start));
    return {};
}

// An empty result means that the driver process started, not that it answered: the outcome of the
// five-second wait is not reported.
std::string DesktopRun::start_driver()
{
    m_port = free_loopback_port();
    driver = std::make_unique<ChildProcess>(std::vector<std::string> { "WebKitWebDriver",
                                                "--port=" + std::to_string(m_port), "--host=127.0.0.1" },
        home / "driver.log");
    if (!driver->started())
        return "WebKitWebDriver did not start";
    httplib::Client probe("127.0.0.1", m_port);
    // A result converts to true once any HTTP response arrives, whatever its status, so this waits
    // for the port to be served and not for a particular answer.
    poll_until([&] { return static_cast<bool>(probe.Get("/status")); }, 5s, 50ms);
    return {};
}

// Takes things down in reverse order of dependence: the session talks to the driver, site_auth was
// built on the site, and the driver's log and the site's files lie inside the home, which
// therefore goes last. Members that were never set are simply skipped, so this also works after a
// start that failed halfway.
void DesktopRun::end()
{
    session.reset();
    driver.reset();
    if (site)
        for (const char* name : { "QUV_SITE_URL", "QUV_CA_FILE" })
            ::unsetenv(name);
    site_auth.reset();
    site.reset();
    ::unsetenv("QUV_TEST_CLOCK");
    fakes::site_clock::follow_the_wall_clock();
    remove_home(home);
}

void DesktopRun::add_claude_code() const
{
    fs::create_directories(home / ".claude");
    std::ofstream(home / ".claude.json") << "{}\n";
}

// The account and the extra routes are in place before the site starts taking requests. The
// variables are set last and reach the application only if the driver has not been started yet.
void DesktopRun::serve_site(
    const std::vector<fs::path>& extra_ca_files, const std::function<void()>& add_routes)
{
    fs::create_directories(home / "site");
    site = std::make_unique<fakes::FakeSite>(home / "site");
    site_auth = std::make_unique<fakes::FakeSiteAuth>(*site);
    site_auth->add_account(account_email, account_password,
        { { "id", "u1" }, { "name", "Ada" }, { "email", account_email }, { "emailVerified", true } });
    if (add_routes)
        add_routes();
    site->start();
    auto bundle = home / "authorities.pem";
    {
        // The inner block closes the stream, so the joined certificates are fully written before
        // the path is handed on.
        std::ofstream out(bundle);
        out << std::ifstream(site->ca_file()).rdbuf();
        for (const auto& file : extra_ca_files)
            out << std::ifstream(file).rdbuf();
    }
    ::setenv("QUV_SITE_URL", site->base_url().c_str(), 1);
    ::setenv("QUV_CA_FILE", bundle.c_str(), 1);
}

// Only a JSON true counts as ready; a number or a string does not, so scripts have to return a
// real boolean. Tries are 100 ms apart: 300 of them wait about 30 seconds, plus the time the
// scripts take.
bool DesktopRun::wait_for(const std::string& script, int tries)
{
    // A stuck driver answers nothing more: give up at once rather than wait out every try.
    bool ready = false;
    poll_tries([&] { return !session->stuck().empty() || (ready = session->execute(script) == true); }, tries,
        100ms);
    return ready;
}

bool DesktopRun::act_until(const std::string& action, const std::string& done, int tries, int every)
{
    return act_until(
        [&] { session->execute(action); }, [&] { return session->execute(done) == true; }, tries, every);
}

// Checks first and acts second, so nothing is done when the state is already right. With `every`
// at 5 the action runs at checks 0, 5, 10 and so on, about twice a second, which gives the page
// time to react in between. The action must bear repeating, so one that toggles needs its own
// guard, and `every` must be at least 1.
bool DesktopRun::act_until(
    const std::function<void()>& action, const std::function<bool()>& done, int tries, int every)
{
    int checks = 0;
    poll_tries(
        [&] {
            if (!session->stuck().empty() || done())
                return true;
            if (checks++ % every == 0)
                action();
            return false;
        },
        tries, 100ms);
    // Asked once more because the last try may have acted without looking at the effect. `done`
    // therefore has to be a plain question that changes nothing.
    return done();
}

bool DesktopRun::show_landing_in(const std::string& language)
{
    return act_until("if (document.documentElement.lang !== '" + language
            + "') document.querySelector('.landing-tools .language-button')?.click();",
        "return document.documentElement.lang === '" + language + "';", 300, 10);
}

bool DesktopRun::open_tab(const std::string& label)
{
    // The label is the tab's first text; a mark of news may follow it.
    return act_until(
        "[...document.querySelectorAll('.dock-tab')].find(t => t.firstChild?.textContent.trim() === '" + label
            + "')?.click();",
        "return document.querySelector('.dock-tab[aria-current=\"page\"]')?.firstChild?.textContent.trim() "
        "=== '"
            + label + "';",
        300, 5);
}

// The script acts and reports in one go, so the item is clicked once and never again. With the
// menu closed, one try clicks the trigger and returns false; a later try finds the item, clicks it
// and returns true. True means clicked, not that the item's effect has shown.
bool DesktopRun::open_account_menu_item(const std::string& label)
{
    // The trigger toggles: it is clicked only while the menu is closed.
    return wait_for("const item = " + element_with_text("[role^=\"menuitem\"]", label)
            + "; if (item) { item.click(); return true; }"
              " const trigger = document.querySelector('.account-trigger');"
              " if (trigger?.getAttribute('aria-expanded') === 'false') trigger.click(); return false;",
        300);
}

// Each round takes one step: the tray button if there is one, else the open menu's entry, else the
// "More" button. A view in the menu thus needs two rounds, about half a second apart. Success is
// read from the tray alone, so a view picked in the menu must then appear there as the current
// button.
bool DesktopRun::open_tray_item(const std::string& label)
{
    // A view the tray has no room for sits in its "More" menu.
    return act_until("const item = " + element_with_text(".tray button.tray-item", label, false)
            + "; if (item) { item.click(); return; }"
              " const entry = "
            + element_with_text("[role^=\"menuitem\"]", label, false)
            + "; if (entry) entry.click(); else document.querySelector('.tray .tray-more')?.click();",
        "return " + element_with_text(".tray button.tray-item[aria-current=true]", label, false)
            + " !== undefined;",
        300, 5);
}

// Builds a JavaScript expression, not a statement, that yields the first match or undefined, which
// is why callers append `?.` or test it. Both arguments are pasted between single quotes and must
// not contain one; attribute selectors use double quotes. Disabled and busy elements are passed
// over, so that a click is not wasted on them.
std::string DesktopRun::element_with_text(const std::string& css, const std::string& text, bool exact)
{
    auto match = exact ? "e.textContent.trim() === '" + text + "'" : "e.textContent.includes('" + text + "')";
    return "[...document.querySelectorAll('" + css + "')].find(e => " + match
        + " && !e.disabled && e.getAttribute('aria-busy') !== 'true')";
}

namespace {

// Whether the page has booted: drawn into its root, with the launch splash
// (shown on the first load of a web-view session) gone.
constexpr const char* booted = "document.readyState === 'complete'"
                               " && document.getElementById('root')?.childElementCount > 0"
                               " && !document.querySelector('.splash')"
                               " && !document.documentElement.hasAttribute('data-boot')";

} // namespace

// Needs the port that start_driver chose.
std::string DesktopRun::launch(const fs::path& application)
{
    session = WebDriverSession::start(m_port, application.string(), driver_call_limit);
    if (!session->stuck().empty())
        return session->stuck();
    // The root is in the document before the page's script draws into it, and
    // the splash marks the document only once drawn: until then the page has
    // not booted, and an early reload or click would be lost on it.
    if (!wait_for(std::string("return ") + booted + ";", 300))
        return "the page did not load, or its splash never ended";
    return {};
}

std::optional<ProcessEntry> DesktopRun::application_process(const fs::path& application) const
{
    return child_running(driver->pid(), fs::canonical(application));
}

std::optional<ProcessEntry> DesktopRun::page_process(const ProcessEntry& application)
{
    return child_running(application.pid, "WebKitWebProcess");
}

// The entry is looked up before the kill, so the wait is for that very process and not for a
// successor. False means that there was no page process or that it outlived the 20 seconds.
bool DesktopRun::end_page_process(const ProcessEntry& application)
{
    auto page = page_process(application);
    if (!page)
        return false;
    signal_processes({ *page }, SIGKILL);
    return ends_within(*page, 20s);
}

std::string DesktopRun::attach_again(const ProcessEntry& application)
{
    // The driver learns at its next call that the session went with the
    // page; only then does it take a new one.
    session->execute("return true;");
    session.reset();
    std::ifstream environment("/proc/" + std::to_string(application.pid) + "/environ");
    std::string target;
    // Entries in environ are separated by NUL bytes, not line breaks. An entry
    // "WEBKIT_INSPECTOR_SERVER=host:1234" leaves "host:1234" as the target.
    for (std::string entry; std::getline(environment, entry, '\0');)
        if (entry.starts_with("WEBKIT_INSPECTOR_SERVER="))
            target = entry.substr(entry.find('=') + 1);
    if (target.empty())
        return "the application serves no automation";
    // A failed try leaves a stuck session, which the next try replaces; the last one's text
    // becomes the message below.
    poll_until(
        [&] {
            session = WebDriverSession::attach(m_port, target, driver_call_limit);
            return session->stuck().empty();
        },
        30s, 200ms);
    if (!session->stuck().empty())
        return "on the running application, " + session->stuck();
    if (!wait_for(std::string("return ") + booted + ";", 300))
        return "the page did not load again: " + session->execute("return document.body?.innerText;").dump();
    return {};
}

std::string DesktopRun::end_page_and_attach_again(const ProcessEntry& application)
{
    auto before = page_process(application);
    if (!before)
        return "the application has no page process";
    if (!end_page_process(application))
        return "the page's process did not end";
    // Between the old process and the new one there may be none at all, so a missing entry counts
    // as not yet replaced, as does the old pid.
    bool replaced = poll_until(
        [&] {
            auto now = page_process(application);
            return now && now->pid != before->pid;
        },
        60s, 100ms);
    if (!replaced)
        return "no new page process";
    return attach_again(application);
}

std::string DesktopRun::launch_signed_in(const fs::path& application)
{
    if (!site)
        return "serve_site() first";
    if (auto failure = launch(application); !failure.empty())
        return failure;
    return sign_in();
}

std::string DesktopRun::sign_in()
{
    auto reply = reply_of("site_login",
        std::string("{email: '") + account_email + "', password: '" + account_password + "', locale: 'en'}");
    if (reply["ok"] != true)
        return "the sign-in was refused: " + reply.dump();
    // A page that starts with a stored session enters the workspace at once.
    if (!reload_page())
        return "the page did not load again: " + session->execute("return document.body.innerText;").dump();
    if (!wait_for("return !!document.querySelector('header.chrome .dock')"
                  " && !document.querySelector('.loading-screen');",
            300))
        return "no workspace after signing in: " + session->execute("return document.body.innerText;").dump();
    return {};
}

bool DesktopRun::reload_page()
{
    // The mark lives on the old page's window and vanishes with it. Without it the wait could be
    // met by the old page, which still counts as booted until the reload takes hold.
    session->execute("window.__quvLeaving = true; location.reload();");
    return wait_for(std::string("return !window.__quvLeaving && ") + booted + ";", 300);
}

// The bridge answers with a promise, so the script reports through the callback that WebDriver
// passes as last argument. `args_json` is pasted in as a JavaScript literal, so unquoted keys are
// fine. The reply crosses as text and is parsed here without exceptions; anything but a string is
// returned as it came.
nlohmann::json DesktopRun::reply_of(const std::string& name, const std::string& args_json)
{
    auto text = session->execute_async("const done = arguments[arguments.length - 1];"
                                       "window.webkit.messageHandlers.quv.postMessage({name: '"
        + name + "', args: " + args_json
        + "}).then(r => done(JSON.stringify(r)), e => done('rejected: ' + String(e)));");
    return text.is_string() ? nlohmann::json::parse(text.get<std::string>(), nullptr, false) : text;
}

// The first callback runs before its frame is painted; the second runs at the start of the next
// one, when the first has been drawn.
void DesktopRun::draw_frames()
{
    session->execute_async("const done = arguments[arguments.length - 1];"
                           "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));");
}

} // namespace quv::testing
