#include "e2e/desktop_fixture.h"

#include <fstream>
#include <iostream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/test_paths.h"
#include "util/crypto/base64.h"

namespace quv::testing {

namespace fs = std::filesystem;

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

void DesktopFixture::SetUp()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    home = fs::temp_directory_path() / ("quv-e2e-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(home);
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // Animations off, as a user can set them: the page then asks for reduced
    // motion and its animated scenes stay still, so a loaded machine's
    // software rendering is not spent on them.
    if (!full_motion()) {
        fs::create_directories(home / ".config/gtk-3.0");
        std::ofstream(home / ".config/gtk-3.0/settings.ini") << "[Settings]\ngtk-enable-animations=false\n";
    }
    // No site unless a test brings its own: live catalog queries fail at
    // once on the loopback and answer offline.
    ::setenv("QUV_SITE_URL", "https://127.0.0.1:9", 1);
    before_driver_starts();
    m_port = free_loopback_port();
    driver = std::make_unique<ChildProcess>(std::vector<std::string> { "WebKitWebDriver",
                                                "--port=" + std::to_string(m_port), "--host=127.0.0.1" },
        home / "driver.log");
    ASSERT_TRUE(driver->started());
    httplib::Client probe("127.0.0.1", m_port);
    for (int i = 0; i < 100 && !probe.Get("/status"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void DesktopFixture::TearDown()
{
    if (session && !session->stuck().empty())
        ADD_FAILURE() << "WebDriver: " << session->stuck();
    session.reset();
    // The driver's log holds the application's own standard error: a failed
    // test shows its end, where a crash or a refused command leaves its word.
    if (HasFailure() && driver) {
        constexpr std::size_t shown = 4000;
        std::string log = driver->standard_error();
        std::cerr << "driver and application log (end):\n"
                  << (log.size() > shown ? log.substr(log.size() - shown) : log) << "\n";
    }
    driver.reset();
    if (site)
        for (const char* name : { "QUV_SITE_URL", "QUV_CA_FILE" })
            ::unsetenv(name);
    site_auth.reset();
    site.reset();
    fs::remove_all(home);
}

void DesktopFixture::serve_site(const std::vector<fs::path>& extra_ca_files)
{
    fs::create_directories(home / "site");
    site = std::make_unique<fakes::FakeSite>(home / "site");
    site_auth = std::make_unique<fakes::FakeSiteAuth>(*site);
    site_auth->add_account(account_email, account_password,
        { { "id", "u1" }, { "name", "Ada" }, { "email", account_email }, { "emailVerified", true } });
    install_site_routes();
    site->start();
    auto bundle = home / "authorities.pem";
    {
        std::ofstream out(bundle);
        out << std::ifstream(site->ca_file()).rdbuf();
        for (const auto& file : extra_ca_files)
            out << std::ifstream(file).rdbuf();
    }
    ::setenv("QUV_SITE_URL", site->base_url().c_str(), 1);
    ::setenv("QUV_CA_FILE", bundle.c_str(), 1);
}

bool DesktopFixture::wait_for(const std::string& script, int tries)
{
    // A stuck driver answers nothing more: give up at once rather than wait out every try.
    for (int i = 0; i < tries && session->stuck().empty(); ++i) {
        if (session->execute(script) == true)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool DesktopFixture::act_until(const std::string& action, const std::string& done, int tries, int every)
{
    return act_until(
        [&] { session->execute(action); }, [&] { return session->execute(done) == true; }, tries, every);
}

bool DesktopFixture::act_until(
    const std::function<void()>& action, const std::function<bool()>& done, int tries, int every)
{
    for (int i = 0; i < tries && session->stuck().empty(); ++i) {
        if (done())
            return true;
        if (i % every == 0)
            action();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

bool DesktopFixture::open_tab(const std::string& label)
{
    // The label is the tab's first text; a mark of news may follow it.
    return act_until("[...document.querySelectorAll('.dock-tab')].find(t => t.firstChild?.textContent.trim() === '"
            + label + "')?.click();",
        "return document.querySelector('.dock-tab[aria-current=\"page\"]')?.firstChild?.textContent.trim() === '"
            + label + "';",
        300, 5);
}

bool DesktopFixture::open_account_menu_item(const std::string& label)
{
    // The trigger toggles: it is clicked only while the menu is closed.
    return wait_for("const item = " + element_with_text("[role^=\"menuitem\"]", label)
            + "; if (item) { item.click(); return true; }"
              " const trigger = document.querySelector('.account-trigger');"
              " if (trigger?.getAttribute('aria-expanded') === 'false') trigger.click(); return false;",
        300);
}

bool DesktopFixture::set_account_menu(bool open)
{
    // The trigger toggles, so it is clicked only while the menu is not as asked.
    const std::string expanded
        = "document.querySelector('.account-trigger')?.getAttribute('aria-expanded') === 'true'";
    const std::string as_asked = open ? expanded : "!(" + expanded + ")";
    return act_until("if (!(" + as_asked + ")) document.querySelector('.account-trigger')?.click();",
        "return " + as_asked + ";", 300, 5);
}

bool DesktopFixture::open_tray_item(const std::string& label)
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

std::string DesktopFixture::element_with_text(const std::string& css, const std::string& text, bool exact)
{
    auto match = exact ? "e.textContent.trim() === '" + text + "'" : "e.textContent.includes('" + text + "')";
    return "[...document.querySelectorAll('" + css + "')].find(e => " + match
        + " && !e.disabled && e.getAttribute('aria-busy') !== 'true')";
}

bool DesktopFixture::click_text_until(
    const std::string& css, const std::string& text, const std::string& done, bool exact, int every)
{
    return act_until(element_with_text(css, text, exact) + "?.click();", done, 300, every);
}

bool DesktopFixture::select_option(const std::string& css, const std::string& label)
{
    return act_until(element_with_text(css, label) + "?.click();",
        "const e = [...document.querySelectorAll('" + css + "')].find(e => e.textContent.trim() === '" + label
            + "'); return e?.getAttribute('aria-selected') === 'true' || e?.getAttribute('aria-checked') === "
              "'true';",
        300, 5);
}

bool DesktopFixture::resize_window(int width, int height)
{
    const std::string reported = "return window.innerWidth === " + std::to_string(width)
        + " && window.innerHeight === " + std::to_string(height) + ";";
    for (int attempt = 0; attempt < 2; ++attempt) {
        session->set_window_size(width, height);
        if (wait_for(reported, 50))
            return true;
    }
    return false;
}

bool DesktopFixture::install_through_destination_dialog(const std::string& card, const std::string& agent_id)
{
    const std::string choice = "document.querySelector('input[name=destination][value=" + agent_id + "]')";
    return act_until("document.querySelector('" + card + " .ui-install-button')?.click();", "return !!" + choice + ";")
        && act_until(choice + "?.click();", "return " + choice + "?.checked === true;")
        && act_until("document.querySelector('#destination-form')?.requestSubmit();",
            "return !document.querySelector('#destination-form');", 300, 20)
        && wait_for(
            "return document.querySelector('" + card + " .ui-install-button')?.dataset.state === 'installed';", 300);
}

bool DesktopFixture::open_queue()
{
    return act_until("document.querySelector('button.utility-queue')?.click();",
        "return document.querySelector('.workspace')?.hasAttribute('data-queue-open') === true;");
}

bool DesktopFixture::type_into(const std::string& css, const std::string& text)
{
    const std::string field = "document.querySelector('" + css + "')";
    // A line break is the Enter key, which the driver would drop as a character.
    std::string keys;
    for (char c : text)
        keys += c == '\n' ? std::string("\xEE\x80\x87") : std::string(1, c);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A person types only into a screen that has been drawn, and the work a
        // page leaves for its next frame has run by then: a menu that was just
        // closed hands the focus back to its trigger there. Keys sent before
        // that frame lose the focus to it halfway through the text.
        draw_frames();
        // Focused with its text selected, so that the keys replace it: a field
        // the driver focuses itself gets the caret after its text.
        if (!wait_for("const f = " + field
                    + "; if (!f || f.disabled || f.readOnly) return false; f.focus(); f.select(); return "
                      "true;",
                300))
            return false;
        auto refused = session->send_keys(session->find_element(css), keys);
        if (wait_for("return " + field + "?.value === " + nlohmann::json(text).dump() + ";", 50))
            return true;
        std::cerr << css << " holds " << session->execute("return " + field + "?.value;") << " with the focus on "
                  << session->execute("return document.activeElement?.outerHTML.slice(0, 200);")
                  << (refused.is_null() ? std::string() : "; the driver answered " + refused.dump()) << "\n";
    }
    return false;
}

void DesktopFixture::fill(const std::string& css, const std::string& text)
{
    session->execute("const f = document.querySelector('" + css
        + "'); Object.getOwnPropertyDescriptor(Object.getPrototypeOf(f), 'value').set.call(f, "
        + nlohmann::json(text).dump() + "); f.dispatchEvent(new Event('input', {bubbles: true}));");
}

bool DesktopFixture::main_shows(const std::string& text, int tries)
{
    return wait_for("return document.querySelector('main')?.innerText.includes(" + nlohmann::json(text).dump()
            + ") === true;",
        tries);
}

void DesktopFixture::press_enter(const std::string& css)
{
    session->send_keys(session->find_element(css), "\xEE\x80\x87");
}

std::string DesktopFixture::main_text()
{
    return session->execute("return document.querySelector('main')?.innerText ?? '';").dump();
}

std::string DesktopFixture::text_of(const std::string& css)
{
    auto text = session->execute(
        "return document.querySelector(" + nlohmann::json(css).dump() + ")?.textContent.trim() ?? null;");
    return text.is_string() ? text.get<std::string>() : "(none: " + css + ")";
}

namespace {

// Whether the page has booted: drawn into its root, with the launch splash
// (shown on the first load of a web-view session) gone.
constexpr const char* booted = "document.readyState === 'complete'"
                               " && document.getElementById('root')?.childElementCount > 0"
                               " && !document.querySelector('.splash')"
                               " && !document.documentElement.hasAttribute('data-boot')";

} // namespace

void DesktopFixture::start_signed_in()
{
    ASSERT_NE(site, nullptr) << "serve_site() first";
    start_session();
    auto reply = reply_of("site_login",
        std::string("{email: '") + account_email + "', password: '" + account_password + "', locale: 'en'}");
    ASSERT_EQ(reply["ok"], true) << reply;
    // A page that starts with a stored session enters the workspace at once.
    ASSERT_TRUE(reload_page()) << session->execute("return document.body.innerText;");
    ASSERT_TRUE(wait_for("return !!document.querySelector('header.chrome .dock')"
                         " && !document.querySelector('.loading-screen');",
        300))
        << session->execute("return document.body.innerText;");
}

bool DesktopFixture::open_item_page(const std::string& search, const std::string& card)
{
    return type_into("input[type=search]", search)
        && wait_for("return !!document.querySelector('" + card + "');", 200)
        && click_text_until(
            card + " .card-name", "", "return !!document.querySelector('.item-sheet-details');", false)
        && click_text_until(".item-sheet-details", "", "return !!document.querySelector('.detail-page');", false);
}

fs::path DesktopFixture::application() const
{
    return build_path(QUV_SKILLS_BINARY);
}

bool DesktopFixture::reload_page()
{
    session->execute("window.__quvLeaving = true; location.reload();");
    return wait_for(std::string("return !window.__quvLeaving && ") + booted + ";", 300);
}

bool DesktopFixture::show_page_in(const std::string& theme, const std::string& language)
{
    session->execute("localStorage.setItem('quv.desktop.language', " + nlohmann::json(language).dump() + ");");
    if (!reload_page() || !wait_for("return !!document.querySelector('header.chrome .dock');", 300))
        return false;
    // The application keeps the theme among its own settings: the chrome's button changes it.
    const std::string is_theme = "document.documentElement.getAttribute('data-theme') === " + nlohmann::json(theme).dump();
    return act_until("if (!(" + is_theme
            + ")) document.querySelector('header.chrome button[aria-label$=\"theme\"],"
              " header.chrome button[aria-label$=\"temaya geç\"]')?.click();",
        "return " + is_theme + ";", 300, 10);
}

void DesktopFixture::in_every_look(const std::function<void(const std::string&)>& path)
{
    for (const char* theme : { "light", "dark" })
        for (const char* language : { "en", "tr" }) {
            shown_language = language;
            ASSERT_TRUE(show_page_in(theme, language)) << theme << " " << language;
            SCOPED_TRACE(std::string(theme) + " " + language);
            path(std::string("-") + theme + "-" + language);
            if (HasFatalFailure())
                return;
        }
}

void DesktopFixture::start_session()
{
    std::string error;
    session = WebDriverSession::start(m_port, application().string(), error);
    ASSERT_NE(session, nullptr) << error;
    // The root is in the document before the page's script draws into it, and
    // the splash marks the document only once drawn: until then the page has
    // not booted, and an early reload or click would be lost on it.
    ASSERT_TRUE(wait_for(std::string("return ") + booted + ";", 300))
        << "the page did not load, or its splash never ended";
}

nlohmann::json DesktopFixture::reply_of(const std::string& name, const std::string& args_json)
{
    auto text = session->execute_async("const done = arguments[arguments.length - 1];"
                                       "window.webkit.messageHandlers.quv.postMessage({name: '"
        + name + "', args: " + args_json
        + "}).then(r => done(JSON.stringify(r)), e => done('rejected: ' + String(e)));");
    return text.is_string() ? nlohmann::json::parse(text.get<std::string>(), nullptr, false) : text;
}

void DesktopFixture::draw_frames()
{
    session->execute_async("const done = arguments[arguments.length - 1];"
                           "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));");
}

std::optional<PictureSize> DesktopFixture::save_screenshot(const std::string& name)
{
    auto picture = [this] {
        draw_frames();
        auto png = util::crypto::base64_decode(session->screenshot_png_base64());
        return png ? std::string(png->begin(), png->end()) : std::string();
    };
    std::string png = picture();
    // The driver can answer with an error instead of a picture while the view
    // is changing; once more after two more frames. A driver that gave no
    // answer at all is stuck, and asking again would only wait behind it.
    if (!picture_size(png) && session->stuck().empty())
        png = picture();
    auto size = picture_size(png);
    EXPECT_TRUE(size.has_value()) << name << ": no picture from the driver " << session->stuck();
    if (!size)
        return std::nullopt;
    save_artifact(name, png);
    return size;
}

void DesktopFixture::save_artifact(const std::string& name, const std::string& png)
{
    fs::create_directories(build_path("e2e-artifacts"));
    std::ofstream(build_path("e2e-artifacts") / (name + ".png"), std::ios::binary) << png;
}

} // namespace quv::testing
