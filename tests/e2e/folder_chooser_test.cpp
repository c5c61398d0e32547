#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/x_windows.h"
#include "support/poll.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The chooser's own title, which no other window of the application has.
constexpr const char* chooser = "Choose a folder";

// The finder's folder chooser as a person meets it: GTK's own dialog over the
// window (the test build's shortcut, QUV_PICKED_FOLDER, is not set), answered
// with the keyboard on the X display.
class FolderChooser : public DesktopFixture {
protected:
    // Asks for a folder as the finder's "Choose folder" does; the answer
    // lands in `window.__picked`.
    void ask_for_a_folder()
    {
        session->execute("window.__picked = undefined;"
                         "window.webkit.messageHandlers.quv.postMessage({name: 'find_pick_folder', args: {}})"
                         ".then(r => { window.__picked = r; }); return true;");
    }

    static bool chooser_shows() { return window_shows_within(chooser, 30s); }

    // The command's answer, once it came.
    nlohmann::json picked()
    {
        if (!wait_for("return window.__picked !== undefined;", 300))
            return "no answer";
        return session->execute("return window.__picked;");
    }

    void expect_gtk_quiet()
    {
        auto log = driver->standard_error();
        EXPECT_EQ(log.find("Gtk-CRITICAL"), std::string::npos) << log;
        EXPECT_EQ(log.find("Gtk-WARNING"), std::string::npos) << log;
    }
};

TEST_F(FolderChooser, ATypedFolderIsAnsweredAndACancelAnswersNothing)
{
    auto project = home / "shop";
    fs::create_directories(project);
    start_session();

    ask_for_a_folder();
    ASSERT_TRUE(chooser_shows());
    // A slash opens the chooser's location field; Return takes the folder.
    ASSERT_TRUE(type_text(chooser, project.string()));
    ASSERT_TRUE(press_key(chooser, "Return"));
    EXPECT_EQ(picked()["value"], project.string());

    ask_for_a_folder();
    ASSERT_TRUE(chooser_shows());
    ASSERT_TRUE(press_key(chooser, "Escape"));
    EXPECT_EQ(picked(), (nlohmann::json { { "ok", true }, { "value", nullptr } }));
    expect_gtk_quiet();
}

TEST_F(FolderChooser, ItOpensInTheHomeFolderWhichReturnChooses)
{
    start_session();

    ask_for_a_folder();
    ASSERT_TRUE(chooser_shows());
    // On GTK's "Recent" there is no folder to choose, and Return answers nothing.
    ASSERT_TRUE(press_key(chooser, "Return"));
    EXPECT_EQ(picked(), (nlohmann::json { { "ok", true }, { "value", home.string() } }));
    expect_gtk_quiet();
}

TEST_F(FolderChooser, ItIsTitledInTheWindowsLanguage)
{
    start_session();
    session->execute("localStorage.setItem('quv.desktop.language', 'tr');");
    ASSERT_TRUE(reload_page());
    ASSERT_TRUE(wait_for("return document.documentElement.lang === 'tr';"));

    ask_for_a_folder();
    ASSERT_TRUE(window_shows_within("Bir klasör seç", 30s));
    EXPECT_FALSE(window_shows_within(chooser, 0s));
    ASSERT_TRUE(press_key("Bir klasör seç", "Escape"));
    EXPECT_EQ(picked(), (nlohmann::json { { "ok", true }, { "value", nullptr } }));

    // Back in English, the next chooser is too.
    session->execute("localStorage.setItem('quv.desktop.language', 'en');");
    ASSERT_TRUE(reload_page());
    ASSERT_TRUE(wait_for("return document.documentElement.lang === 'en';"));
    ask_for_a_folder();
    ASSERT_TRUE(chooser_shows());
    ASSERT_TRUE(press_key(chooser, "Escape"));
    EXPECT_EQ(picked(), (nlohmann::json { { "ok", true }, { "value", nullptr } }));
    expect_gtk_quiet();
}

TEST_F(FolderChooser, ATypedFolderThatHoldsFoldersIsChosenNotOpened)
{
    // GTK completes a typed folder's name with a slash, which on Return would
    // open the folder and answer its first subfolder, or nothing.
    auto project = home / "projects";
    fs::create_directories(project / "alpha");
    fs::create_directories(project / "beta");
    fs::create_directories(home / "shop" / "src");
    start_session();

    for (const std::string& typed : { project.string(), std::string("~/projects"), (home / "shop").string() }) {
        ask_for_a_folder();
        ASSERT_TRUE(chooser_shows()) << typed;
        ASSERT_TRUE(type_text(chooser, typed));
        ASSERT_TRUE(press_key(chooser, "Return"));
        auto expected = typed.starts_with("~") ? project : fs::path(typed);
        EXPECT_EQ(picked(), (nlohmann::json { { "ok", true }, { "value", expected.string() } })) << typed;
        // A chooser left open by a failure is cancelled, so the next asking gets one.
        if (window_shows_within(chooser, 0s))
            press_key(chooser, "Escape");
    }
    expect_gtk_quiet();
}

// Runs on a 1280x720 screen, where GTK's chooser as it sizes itself for its
// content is taller than the screen.
class FolderChooserOnSmallScreen : public FolderChooser { };

TEST_F(FolderChooserOnSmallScreen, TheChooserFitsTheScreenAndStillAnswers)
{
    start_session();
    auto screen = screen_area();
    ASSERT_TRUE(screen.has_value());
    ASSERT_EQ(screen->height, 720);

    ask_for_a_folder();
    // Found by its place, not by its picture: X pictures no window that
    // reaches past the screen.
    ASSERT_TRUE(poll_until([] { return window_area(chooser).has_value(); }, 30s));
    // The chooser is cut to the screen once GTK has placed it.
    poll_until(
        [&] {
            auto area = window_area(chooser);
            return area && screen->holds(*area);
        },
        10s);
    auto area = window_area(chooser);
    ASSERT_TRUE(area.has_value());
    EXPECT_TRUE(screen->holds(*area)) << area->x << "," << area->y << " " << area->width << "x" << area->height;
    save_artifact("folder-chooser-small-screen", screen_picture()->png());
    ASSERT_TRUE(press_key(chooser, "Return"));
    EXPECT_EQ(picked(), (nlohmann::json { { "ok", true }, { "value", home.string() } }));
    expect_gtk_quiet();
}

} // namespace
} // namespace quv::testing
