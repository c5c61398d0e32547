#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/page_in_window.h"
#include "e2e/screen_reader.h"
#include "e2e/x_windows.h"
#include "support/poll.h"
#include "support/temp_folder.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;

// Adwaita's light widgets are near white and its dark ones near black.
constexpr int light_above = 160;
constexpr int dark_below = 110;

// The picture `take` gives once its brightness passes `done`, or the last
// one when 30 s have passed (a window just mapped shows what was beneath it
// until GTK has painted it); none when no picture came.
std::optional<WindowPicture> picture_once(
    const std::function<std::optional<WindowPicture>()>& take, const std::function<bool(int)>& done)
{
    std::optional<WindowPicture> picture;
    poll_until(
        [&] {
            picture = take();
            return picture && done(picture->median_brightness());
        },
        30s, 100ms);
    return picture;
}

// Covers the page in `colour`, with a rich text field of that colour in its
// middle (the page has none; WebKit offers "Paste as plain text" only
// there). A menu or a dialog over it shows the cover until GTK has painted
// it: covered in the opposite of the colour expected, a widget not painted
// yet is never taken for one drawn right.
std::string cover_page(const std::string& colour)
{
    return "document.getElementById('test-cover')?.remove();"
           "document.body.insertAdjacentHTML('beforeend', '<div id=\"test-cover\" style=\""
           "position: fixed; inset: 0; z-index: 2147483647; background: "
        + colour
        + "\"><div id=\"rich-field\" contenteditable=\"true\" style=\""
          "position: absolute; top: 40%; left: 40%; width: 20%; height: 3em; color: "
        + colour + "\">wrod</div></div>'); return true;";
}

// Right-clicks the rich field after a click that gives it the focus.
bool right_click_rich_field(WebDriverSession& session)
{
    auto origin = viewport_origin_in_window(session, window_title);
    auto field = origin ? element_centre_in_window(session, "#rich-field", *origin) : std::nullopt;
    return field && click_at(window_title, *field) && click_at(window_title, *field, 3);
}

// The right-click menu is GTK's, not the page's: it is worded in the page's
// language and drawn in its theme, whatever the desktop's (English and light
// here).
class ContextMenuLook : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        reader = std::make_unique<ScreenReader>(bus_folder.path());
        ASSERT_TRUE(reader->ready());
        serve_site();
    }

    TempFolder bus_folder;
    // Ends after the application, which the fixture's tear-down ends.
    std::unique_ptr<ScreenReader> reader;
};

TEST_F(ContextMenuLook, a_text_fields_menu_is_drawn_dark_in_the_dark_theme)
{
    start_signed_in();
    ASSERT_TRUE(show_page_in("dark", "tr"));
    session->execute(cover_page("white"));

    ASSERT_TRUE(right_click_rich_field(*session));

    auto menu = picture_once(popup_picture, [](int shown) { return shown < dark_below; });
    ASSERT_TRUE(menu.has_value()) << "no menu showed";
    save_artifact("context-menu-dark-tr", menu->png());
    EXPECT_LT(menu->median_brightness(), dark_below) << "the menu is drawn light";
    ASSERT_TRUE(press_key(window_title, "Escape"));
}

// Every item WebKit offers in a rich text field, in the window's words: the
// desktop's are English, and WebKit's own would be "Select All" and "Insert
// Emoji".
TEST_F(ContextMenuLook, a_rich_text_fields_menu_is_worded_in_the_windows_language)
{
    start_signed_in();
    struct Menu {
        const char* language;
        std::vector<std::string> items;
    };
    for (const Menu& menu : { Menu { "tr",
                                  { "Kes", "Kopyala", "Yapıştır", "Düz metin olarak yapıştır", "Sil",
                                      "Tümünü seç", "Emoji ekle" } },
             Menu { "en",
                 { "Cut", "Copy", "Paste", "Paste as plain text", "Delete", "Select all",
                     "Insert emoji" } } }) {
        SCOPED_TRACE(menu.language);
        ASSERT_TRUE(show_page_in("light", menu.language));
        session->execute(cover_page("white"));

        ASSERT_TRUE(right_click_rich_field(*session));

        // The menu is a window of its own, with no name.
        std::vector<std::string> items;
        poll_until(
            [&] {
                items = reader->shown_names("", "menu item");
                return !items.empty();
            },
            30s);
        EXPECT_EQ(items, menu.items);
        ASSERT_TRUE(press_key(window_title, "Escape"));
        ASSERT_TRUE(poll_until([&] { return reader->shown_names("", "menu item").empty(); }, 30s));
    }
}

// A light window on a dark desktop: GTK's own widgets (the right-click menu,
// the folder chooser, the window's own page when its page keeps stopping)
// are drawn light as the page is, not dark as the desktop's.
class LightWindowOnDarkDesktop : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        darken_desktop();
        serve_site();
    }
    // Makes the desktop's GTK theme dark for the application started next.
    virtual void darken_desktop() = 0;

    void expect_gtk_widgets_drawn_light()
    {
        start_signed_in();
        ASSERT_TRUE(show_page_in("light", "tr"));
        auto light = [](int shown) { return shown > light_above; };
        session->execute(cover_page("black"));

        ASSERT_TRUE(right_click_rich_field(*session));
        auto menu = picture_once(popup_picture, light);
        ASSERT_TRUE(menu.has_value()) << "no menu showed";
        save_artifact("context-menu-light-on-dark", menu->png());
        EXPECT_GT(menu->median_brightness(), light_above) << "the menu is drawn dark";
        ASSERT_TRUE(press_key(window_title, "Escape"));

        constexpr const char* chooser = "Bir klasör seç";
        session->execute("window.webkit.messageHandlers.quv.postMessage("
                         "{name: 'find_pick_folder', args: {}}); return true;");
        ASSERT_TRUE(window_shows_within(chooser, 30s));
        auto dialog = picture_once([&] { return window_picture(chooser); }, light);
        ASSERT_TRUE(dialog.has_value());
        save_artifact("folder-chooser-light-on-dark", dialog->png());
        EXPECT_GT(dialog->median_brightness(), light_above) << "the folder chooser is drawn dark";
        ASSERT_TRUE(press_key(chooser, "Escape"));

        // The third end within a minute shows the window's own page.
        auto application = application_process(this->application());
        ASSERT_TRUE(application.has_value());
        for (int end = 0; end < 2; ++end)
            ASSERT_EQ(end_page_and_attach_again(*application), "");
        session->execute(cover_page("black"));
        ASSERT_TRUE(end_page_process(*application));
        ASSERT_TRUE(window_shows_within("QUV skills — Pencerenin sayfası durup duruyor", 60s));
        auto stopped = picture_once([] { return window_picture(window_title); }, light);
        ASSERT_TRUE(stopped.has_value());
        save_artifact("stopped-page-light-on-dark", stopped->png());
        EXPECT_GT(stopped->median_brightness(), light_above) << "the window's own page is drawn dark";
    }
};

// The desktop names its theme's dark variant where GTK reads it first.
class LightWindowOnDarkThemedDesktop : public LightWindowOnDarkDesktop {
protected:
    void darken_desktop() override { ::setenv("GTK_THEME", "Adwaita:dark", 1); }
    void TearDown() override
    {
        LightWindowOnDarkDesktop::TearDown();
        ::unsetenv("GTK_THEME");
    }
};

TEST_F(LightWindowOnDarkThemedDesktop, gtks_own_widgets_are_drawn_light)
{
    expect_gtk_widgets_drawn_light();
}

// The desktop asks every application for its theme's dark variant.
class LightWindowOnDarkPreferringDesktop : public LightWindowOnDarkDesktop {
protected:
    void darken_desktop() override
    {
        std::ofstream(home / ".config/gtk-3.0/settings.ini", std::ios::app)
            << "gtk-application-prefer-dark-theme=true\n";
    }
};

TEST_F(LightWindowOnDarkPreferringDesktop, gtks_own_widgets_are_drawn_light)
{
    expect_gtk_widgets_drawn_light();
}

// The desktop's theme is dark by its colours only: a theme of the person's
// own whose name says nothing of it.
class LightWindowOnDarkUnnamedDesktop : public LightWindowOnDarkDesktop {
protected:
    void darken_desktop() override
    {
        const auto theme = home / ".local/share/themes/Night/gtk-3.0";
        std::filesystem::create_directories(theme);
        std::ofstream(theme / "gtk.css")
            << "@import url(\"resource:///org/gtk/libgtk/theme/Adwaita/gtk-contained-dark.css\");\n";
        std::ofstream(home / ".config/gtk-3.0/settings.ini", std::ios::app) << "gtk-theme-name=Night\n";
    }
};

TEST_F(LightWindowOnDarkUnnamedDesktop, gtks_own_widgets_are_drawn_light)
{
    expect_gtk_widgets_drawn_light();
}

} // namespace
} // namespace quv::testing
