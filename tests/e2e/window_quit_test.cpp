#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/x_windows.h"
#include "fakes/http/scripted_server.h"
#include "fakes/secret_service/silent_keyring_bus.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The application against a site that accepts connections and never
// answers, so that a request to it stays under way: however the window goes,
// the process must end promptly, and GTK and GLib must have nothing to
// complain about on the way out.
class WindowQuit : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        ::setenv("QUV_SITE_URL", silent.url("http").c_str(), 1);
    }

    // Whether the window shows within a generous bound.
    static bool window_shows(const std::string& title = "QUV skills") { return window_shows_within(title, 60s); }

    void expect_a_quiet_way_out()
    {
        auto log = driver->standard_error();
        EXPECT_EQ(log.find("GLib-GObject-WARNING"), std::string::npos) << log;
        EXPECT_EQ(log.find("Gtk-CRITICAL"), std::string::npos) << log;
    }

    fakes::ScriptedServer silent = fakes::ScriptedServer::silent();
};

TEST_F(WindowQuit, ClosingTheWindowEndsTheProcessPromptlyAndQuietly)
{
    start_session();
    auto application = application_process(this->application());
    ASSERT_TRUE(application.has_value());
    // A sign-in whose request stays under way; its answer is never awaited.
    session->execute("window.webkit.messageHandlers.quv.postMessage({name: 'site_login', args: "
                     "{email: 'ada@example.com', password: 'secret', locale: 'en'}}); return true;");
    for (int i = 0; i < 300 && silent.accepted() == 0; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_GT(silent.accepted(), 0u);

    ASSERT_TRUE(request_window_close("QUV skills"));

    EXPECT_TRUE(ends_within(*application, 20s)) << driver->standard_error();
    expect_a_quiet_way_out();
}

// A folder chooser still open when the window goes is closed with it, its
// command answering nothing, rather than holding the process until someone
// answers a dialog whose window is gone.
TEST_F(WindowQuit, ClosingTheWindowWithTheFolderChooserOpenEndsTheProcess)
{
    start_session();
    auto application = application_process(this->application());
    ASSERT_TRUE(application.has_value());
    session->execute(
        "window.webkit.messageHandlers.quv.postMessage({name: 'find_pick_folder', args: {}}); return true;");
    ASSERT_TRUE(window_shows("Choose a folder"));

    ASSERT_TRUE(request_window_close("QUV skills"));

    EXPECT_TRUE(ends_within(*application, 20s)) << driver->standard_error();
    expect_a_quiet_way_out();
}

// Started by hand, without WebDriver, so that its exit status tells the
// orderly way out (0) from the signal's default end.
TEST_F(WindowQuit, ASigtermClosesTheWindowAndANewStartFollowsAtOnce)
{
    for (const char* run : { "first", "second" }) {
        SCOPED_TRACE(run);
        // Measurement on: each start registers at the site first.
        fs::create_directories(home / ".local/share/com.quvskills.desktop/reports");
        std::ofstream(home / ".local/share/com.quvskills.desktop/reports/measurement.json") << R"({"enabled":true})";
        std::size_t before = silent.accepted();
        ChildProcess app({ application().string() }, home / (std::string(run) + ".log"));
        ASSERT_TRUE(app.started());
        ASSERT_TRUE(window_shows()) << app.standard_error();
        // A request of this start's own is under way at the site that never
        // answers.
        for (int i = 0; i < 300 && silent.accepted() == before; ++i)
            std::this_thread::sleep_for(100ms);
        ASSERT_GT(silent.accepted(), before) << app.standard_error();

        ::kill(app.pid(), SIGTERM);

        auto status = app.wait_for_exit(20s);
        ASSERT_TRUE(status.has_value()) << app.standard_error();
        EXPECT_EQ(*status, 0) << app.standard_error();
        auto log = app.standard_error();
        EXPECT_EQ(log.find("GLib-GObject-WARNING"), std::string::npos) << log;
        EXPECT_EQ(log.find("Gtk-CRITICAL"), std::string::npos) << log;
    }
}

// With a Secret Service that owns its name and never answers, each of its
// calls waits out a D-Bus time-out (25 s): closing the window while the
// keyring's first lookup waits on it must end the process at once, so that a
// new start right after takes the instance lock and shows its window.
TEST_F(WindowQuit, AQuitNeverWaitsOnTheKeyringAndANewStartShowsItsWindow)
{
    fakes::SilentKeyringBus keyring;
    ASSERT_TRUE(keyring.ready());
    // The bus has no accessibility bus to start; GTK need not look for one.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    for (const char* run : { "first", "second" }) {
        SCOPED_TRACE(run);
        ChildProcess app({ application().string() }, home / (std::string(run) + "-keyring.log"));
        ASSERT_TRUE(app.started());
        ASSERT_TRUE(window_shows()) << app.standard_error();
        ASSERT_TRUE(keyring.next_dropped_call().has_value()) << "the keyring was never asked";

        ASSERT_TRUE(request_window_close("QUV skills"));

        // Far short of one D-Bus time-out.
        auto status = app.wait_for_exit(15s);
        ASSERT_TRUE(status.has_value()) << app.standard_error();
        EXPECT_EQ(*status, 0) << app.standard_error();
    }
    ::unsetenv("NO_AT_BRIDGE");
}

} // namespace
} // namespace quv::testing
