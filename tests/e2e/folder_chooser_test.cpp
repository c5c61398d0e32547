#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/screen_reader.h"
#include "e2e/x_windows.h"
#include "support/poll.h"
#include "support/temp_folder.h"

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

// The chooser as a screen reader reads it, which is what the person sees
// written on it.
class FolderChooserWords : public FolderChooser {
protected:
    void before_driver_starts() override
    {
        reader = std::make_unique<ScreenReader>(bus_folder.path());
        ASSERT_TRUE(reader->ready());
    }

    TempFolder bus_folder;
    // Ends after the application, which the fixture's tear-down ends.
    std::unique_ptr<ScreenReader> reader;
};

// Titled and its buttons worded in the window's language, whatever the
// desktop's (English here), and again after the window changed language.
TEST_F(FolderChooserWords, ItIsTitledAndItsButtonsWordedInTheWindowsLanguage)
{
    start_session();
    struct Words {
        const char* language;
        const char* title;
        std::vector<std::string> buttons;
        std::vector<std::string> others;
    };
    for (const Words& words :
        { Words { "tr", "Bir klasör seç", { "Vazgeç", "Seç" }, { "Cancel", "Select", "Open" } },
            Words { "en", chooser, { "Cancel", "Select" }, { "Vazgeç", "Seç" } } }) {
        SCOPED_TRACE(words.language);
        session->execute(
            std::string("localStorage.setItem('quv.desktop.language', '") + words.language + "');");
        ASSERT_TRUE(reload_page());
        ASSERT_TRUE(
            wait_for(std::string("return document.documentElement.lang === '") + words.language + "';"));

        ask_for_a_folder();
        ASSERT_TRUE(window_shows_within(words.title, 30s));
        EXPECT_FALSE(
            window_shows_within(words.language == std::string("tr") ? chooser : "Bir klasör seç", 0s));
        std::vector<std::string> buttons;
        poll_until(
            [&] {
                buttons = reader->shown_names(words.title, "push button");
                return buttons.size() >= words.buttons.size();
            },
            30s);
        EXPECT_THAT(buttons, ::testing::IsSupersetOf(words.buttons));
        for (const auto& other : words.others)
            EXPECT_THAT(buttons, ::testing::Not(::testing::Contains(other)));
        ASSERT_TRUE(press_key(words.title, "Escape"));
        EXPECT_EQ(picked(), (nlohmann::json { { "ok", true }, { "value", nullptr } }));
    }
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
