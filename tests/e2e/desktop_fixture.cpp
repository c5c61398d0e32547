#include "e2e/desktop_fixture.h"

#include <fstream>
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
    session.reset();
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
    for (int i = 0; i < tries; ++i) {
        if (session->execute(script) == true)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool DesktopFixture::open_tab(const std::string& label)
{
    return wait_for(
        "const tab = [...document.querySelectorAll('.dock-tab')].find(t => t.textContent.trim() === '" + label
            + "');"
              " if (!tab) return false;"
              " if (tab.getAttribute('aria-current') === 'page') return true;"
              " tab.click(); return false;",
        300);
}

bool DesktopFixture::open_account_menu_item(const std::string& label)
{
    return wait_for("const items = [...document.querySelectorAll('[role^=\"menuitem\"]')];"
                    " const item = items.find(i => i.textContent.trim() === '"
            + label
            + "');"
              " if (!item) { if (items.length === 0) document.querySelector('.account-trigger')?.click();"
              " return false; }"
              " item.click(); return true;",
        300);
}

bool DesktopFixture::click_text(const std::string& css, const std::string& text, bool exact, int tries)
{
    auto match = exact ? "e.textContent.trim() === '" + text + "'" : "e.textContent.includes('" + text + "')";
    return wait_for("const found = [...document.querySelectorAll('" + css + "')].filter(e => " + match
            + " && !e.disabled); if (!found.length) return false; found[0].click(); return true;",
        tries);
}

std::string DesktopFixture::main_text()
{
    return session->execute("return document.querySelector('main')?.innerText ?? '';").dump();
}

void DesktopFixture::start_signed_in()
{
    ASSERT_NE(site, nullptr) << "serve_site() first";
    start_session();
    auto reply = reply_of("site_login",
        std::string("{email: '") + account_email + "', password: '" + account_password + "', locale: 'en'}");
    ASSERT_EQ(reply["ok"], true) << reply;
    // A page that starts with a stored session enters the workspace at once.
    session->execute("location.reload();");
    ASSERT_TRUE(wait_for("return !!document.querySelector('header.chrome .dock');", 150))
        << session->execute("return document.body.innerText;");
}

fs::path DesktopFixture::application() const
{
    return build_path(QUV_SKILLS_BINARY);
}

void DesktopFixture::start_session()
{
    std::string error;
    session = WebDriverSession::start(m_port, application().string(), error);
    ASSERT_NE(session, nullptr) << error;
    for (int i = 0; i < 100; ++i) {
        if (session->execute(
                "return document.readyState === 'complete' && !!document.getElementById('root');")
            == true)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The launch splash covers the page for its first seconds; tests start once it has gone.
    ASSERT_TRUE(wait_for("return document.readyState === 'complete' && !!document.getElementById('root')"
                         " && !document.documentElement.hasAttribute('data-boot');",
        150))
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

void DesktopFixture::save_screenshot(const std::string& name)
{
    fs::create_directories(build_path("e2e-artifacts"));
    auto png = util::crypto::base64_decode(session->screenshot_png_base64());
    ASSERT_TRUE(png) << png.error();
    EXPECT_GT(png->size(), 1000u);
    std::ofstream(build_path("e2e-artifacts") / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

} // namespace quv::testing
