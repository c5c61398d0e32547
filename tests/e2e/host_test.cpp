#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "e2e/child_process.h"
#include "e2e/webdriver_session.h"
#include "util/crypto/base64.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

int free_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Posts one call through the page's bridge and hands back the raw reply.
std::string bridge_call(const std::string& name, const std::string& args_json)
{
    return "const done = arguments[arguments.length - 1];"
           "window.webkit.messageHandlers.quv.postMessage({name: '"
        + name + "', args: " + args_json
        + "}).then(r => done(JSON.stringify(r)), e => done('rejected: ' + String(e)));";
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = fs::temp_directory_path() / ("quv-e2e-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        port = free_port();
        driver = std::make_unique<ChildProcess>(
            std::vector<std::string> { "WebKitWebDriver", "--port=" + std::to_string(port), "--host=127.0.0.1" },
            home / "driver.log");
        ASSERT_TRUE(driver->started());
        httplib::Client probe("127.0.0.1", port);
        for (int i = 0; i < 100 && !probe.Get("/status"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    void TearDown() override
    {
        session.reset();
        driver.reset();
        fs::remove_all(home);
    }

    void start_session()
    {
        std::string error;
        session = WebDriverSession::start(port, QUV_SKILLS_BINARY, error);
        ASSERT_NE(session, nullptr) << error;
        for (int i = 0; i < 100; ++i) {
            auto ready = session->execute("return document.readyState === 'complete' && !!document.getElementById('root');");
            if (ready == true)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        FAIL() << "the page did not load";
    }

    nlohmann::json reply_of(const std::string& name, const std::string& args_json)
    {
        auto text = session->execute_async(bridge_call(name, args_json));
        return text.is_string() ? nlohmann::json::parse(text.get<std::string>(), nullptr, false) : text;
    }

    fs::path home;
    int port { 0 };
    std::unique_ptr<ChildProcess> driver;
    std::unique_ptr<WebDriverSession> session;
};

TEST_F(HostTest, ServesThePageAndAnswersCommandsThroughTheBridge)
{
    start_session();
    EXPECT_EQ(session->current_url().rfind("app://localhost/", 0), 0u) << session->current_url();
    // The style sheet and the classic theme script are only accepted with
    // their exact media types.
    EXPECT_EQ(session->execute("return document.styleSheets[0].cssRules.length > 0;"), true);
    auto theme = session->execute("return document.documentElement.dataset.theme;");
    EXPECT_TRUE(theme == "light" || theme == "dark") << theme;

    EXPECT_EQ(reply_of("smoke_enabled", "{}"), (nlohmann::json { { "ok", true }, { "value", false } }));
    EXPECT_EQ(reply_of("no_such_command", "{}"),
        (nlohmann::json { { "ok", false }, { "error", "Command no_such_command not found" } }));
    EXPECT_EQ(reply_of("smoke_complete", "{\"report\": 1}"),
        (nlohmann::json { { "ok", false }, { "error", "Tanılama modu kapalı." } }));

    auto overview = reply_of("overview", "{}");
    ASSERT_EQ(overview["ok"], true) << overview;
    EXPECT_GT(overview["value"]["total"].get<int>(), 1000);
    auto page = reply_of("query_catalog", "{\"query\": {\"kind\": \"mcp\", \"pageSize\": 5}}");
    ASSERT_EQ(page["ok"], true) << page;
    EXPECT_EQ(page["value"]["items"].size(), 5u);

    // The policy keeps foreign documents out of the window.
    session->execute("location.href = 'https://example.invalid/';");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(session->current_url().rfind("app://localhost/", 0), 0u);

    fs::create_directories(QUV_E2E_ARTIFACTS);
    auto png = util::crypto::base64_decode(session->screenshot_png_base64());
    ASSERT_TRUE(png) << png.error();
    std::ofstream(fs::path(QUV_E2E_ARTIFACTS) / "main-window.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    EXPECT_GT(png->size(), 1000u);
}

TEST_F(HostTest, TheMaximizeToggleFillsTheWorkAreaAndRestores)
{
    start_session();
    auto size = [&] { return session->execute("return [window.outerWidth, window.outerHeight, screen.availWidth, screen.availHeight];"); };
    auto before = size();
    EXPECT_LT(before[0].get<int>(), before[2].get<int>()) << before;
    EXPECT_EQ(reply_of("window_toggle_maximize", "{}"), (nlohmann::json { { "ok", true }, { "value", nullptr } }));
    nlohmann::json filled;
    for (int i = 0; i < 40; ++i) {
        filled = size();
        if (filled[0] == filled[2])
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(filled[0], filled[2]) << filled;
    EXPECT_EQ(filled[1], filled[3]) << filled;
    reply_of("window_toggle_maximize", "{}");
    nlohmann::json restored;
    for (int i = 0; i < 40; ++i) {
        restored = size();
        if (restored[0] == before[0])
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(restored[0], before[0]) << restored;
}

TEST_F(HostTest, PageStorageSurvivesARestart)
{
    start_session();
    session->execute("localStorage.setItem('quv-e2e', 'kept');");
    session.reset();
    start_session();
    EXPECT_EQ(session->execute("return localStorage.getItem('quv-e2e');"), "kept");
}

TEST_F(HostTest, ASecondInstanceIsRefused)
{
    start_session();
    ChildProcess second({ QUV_SKILLS_BINARY }, home / "second.log");
    auto status = second.wait_for_exit(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_NE(second.standard_error().find("QUV skills zaten çalışıyor."), std::string::npos)
        << second.standard_error();
}

} // namespace
} // namespace quv::testing
