#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/page_in_window.h"
#include "e2e/stalled_install.h"
#include "e2e/x_windows.h"
#include "fakes/site/fake_site_people.h"
#include "support/poll.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string art_card = "article[data-card-id=\"skill:anthropics/skills:skills/algorithmic-art/SKILL.md\"]";
const Label restarted_notice { "The page stopped and was started again.", "Sayfa durdu ve yeniden başlatıldı." };
const Label stopped_heading { "The window’s page keeps stopping", "Pencerenin sayfası durup duruyor" };
constexpr const char* window_title = "QUV skills";
const Label settings_label { "Settings", "Ayarlar" };
const Label installed_tools { "Installed tools", "Kurulu araçlar" };
const Label general_label { "General", "Genel" };
const Label community_label { "Community", "Topluluk" };
const Label messages_label { "Messages", "Mesajlar" };

// Whether Settings shows Installed tools as the section in view: its top at
// the content's top line, or, where the page ends before it can come that
// far up, the page scrolled to its end with the section on screen.
constexpr const char* installed_in_view
    = "const main = document.querySelector('main.workspace-main');"
      " const section = document.getElementById('settings-installed');"
      " if (!main || !section) return false;"
      " const line = "
      "parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--sys-content-top')) || 148;"
      " const top = section.getBoundingClientRect().top - main.getBoundingClientRect().top;"
      " const atEnd = main.scrollHeight - main.scrollTop - main.clientHeight <= 2;"
      " return Math.abs(top - line) <= 2 || (atEnd && top > line && top < main.clientHeight / 2);";

// Ends the process of the window's page, as a crash or the system ending it
// for its memory would, and waits for the window to start a new one.
class PageRestart : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        // Claude Code in the home, for an item's sheet to tick.
        fs::create_directories(home / ".claude");
        std::ofstream(home / ".claude.json") << "{}\n";
        serve_site();
    }

    void install_site_routes() override
    {
        people = std::make_unique<fakes::FakeSitePeople>(*site);
        people->add_person({ { "id", "u-bea-kaya" }, { "name", "Bea Kaya" }, { "handle", "bea" },
            { "can", { { "connect", true }, { "message", true } } }, { "connections", 1 } });
        people->open_conversation("u1", "u-bea-kaya");
        people->write("u-bea-kaya", "u1", "Hi Ada, how is the setup going?");
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        people.reset();
    }

    // The application's process, found once it runs.
    const ProcessEntry& application_entry()
    {
        if (!m_application)
            m_application = application_process(application());
        EXPECT_TRUE(m_application.has_value()) << "the driver's application is not running";
        return *m_application;
    }

    // Ends the page's process until the window stops bringing it back and
    // shows its own widgets in its place, titled so.
    void end_page_until_it_stays_down()
    {
        for (int end = 1; end < 3; ++end) {
            auto failure = end_page_and_attach_again(application_entry());
            ASSERT_EQ(failure, "") << "end " << end;
        }
        ASSERT_TRUE(end_page_process(application_entry()));
        ASSERT_TRUE(window_shows_within(std::string(window_title) + " — " + pick(stopped_heading), 60s))
            << driver->standard_error();
        if (auto picture = window_picture(window_title))
            save_artifact("page-stopped-" + shown_language, picture->png());
    }

    void show_in(const std::string& language)
    {
        shown_language = language;
        ASSERT_TRUE(show_page_in("light", language));
    }

    // Ends the page's process, attaches to the page the window starts again
    // and waits until it says so.
    void end_page_and_see_it_come_back()
    {
        auto failure = end_page_and_attach_again(application_entry());
        ASSERT_EQ(failure, "") << driver->standard_error();
        ASSERT_TRUE(wait_for("return document.querySelector('.toast-layer')?.textContent.includes("
                + nlohmann::json(pick(restarted_notice)).dump() + ") === true;",
            150))
            << session->execute("return document.body.innerText;");
    }

    // Clicks the middle of the first element under `css` with the real
    // pointer, once it is on screen.
    bool click_on(const std::string& css)
    {
        if (!origin)
            origin = viewport_origin_in_window(*session, window_title);
        std::optional<WindowPoint> centre;
        return origin
            && poll_until(
                [&] { return (centre = element_centre_in_window(*session, css, *origin)).has_value(); }, 30s,
                100ms)
            && click_at(window_title, *centre);
    }

    // Types into the field under `css` with the real keyboard, as a person
    // does: a click into it, then the keys; true once it holds `text`.
    bool type_keys_into(const std::string& css, const std::string& text)
    {
        const std::string field = "document.querySelector(" + nlohmann::json(css).dump() + ")";
        return act_until([&] { click_on(css); },
                   [&] {
                       return session->execute("return document.activeElement === " + field + ";") == true;
                   },
                   100, 20)
            && type_text(window_title, text)
            && wait_for("return " + field + "?.value === " + nlohmann::json(text).dump() + ";", 150);
    }

    // Where Installed tools is in Settings' scroll, for failure messages.
    std::string where_installed()
    {
        return session
            ->execute(
                "const main = document.querySelector('main.workspace-main');"
                " const section = document.getElementById('settings-installed');"
                " return JSON.stringify({ top: section && main && section.getBoundingClientRect().top - "
                "main.getBoundingClientRect().top,"
                " line: getComputedStyle(document.documentElement).getPropertyValue('--sys-content-top'),"
                " scroll: main?.scrollTop, height: main?.scrollHeight, shown: main?.clientHeight,"
                " tray: document.querySelector('.tray button.tray-item[aria-current=true]')?.textContent });")
            .dump();
    }

    void page_comes_back_where_it_was_and_says_so(const std::string& language);
    void reload_brings_the_page_back_after_it_kept_stopping(const std::string& language);
    void comes_back_on_installed_tools(const std::string& language);
    void comes_back_with_the_search_and_the_sheet_with_its_ticks(const std::string& language);
    void comes_back_in_the_conversation_with_its_draft(const std::string& language);

    std::unique_ptr<fakes::FakeSitePeople> people;

private:
    std::optional<ProcessEntry> m_application;
    std::optional<WindowPoint> origin;
};

// The same fixture in suites of their own, each within its own time limit on
// a loaded machine: what was open or typed, and a page that keeps stopping.
class PageRestartWithWhatWasOpen : public PageRestart { };
class PageThatKeepsStopping : public PageRestart { };

void PageRestart::page_comes_back_where_it_was_and_says_so(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_TRUE(open_item_page("algorithmic-art", art_card)) << main_text();

    ASSERT_NO_FATAL_FAILURE(end_page_and_see_it_come_back());
    // Back on the item's page, signed in, in the language chosen.
    EXPECT_TRUE(wait_for("return document.querySelector('.detail-page')?.textContent.includes('algorithmic-art') === true;", 300))
        << main_text();
    EXPECT_EQ(session->execute("return document.documentElement.lang;"), language);
    EXPECT_EQ(session->execute("return location.search;"), "");
    // The new page's bridge answers it.
    EXPECT_EQ(reply_of("smoke_enabled", "{}")["ok"], true);
    save_screenshot("page-restarted-" + language);
}

TEST_F(PageRestart, comes_back_on_the_item_page_and_says_so_in_english)
{
    page_comes_back_where_it_was_and_says_so("en");
}

TEST_F(PageRestart, comes_back_on_the_item_page_and_says_so_in_turkish)
{
    page_comes_back_where_it_was_and_says_so("tr");
}

// Settings' sub-tabs are sections of one long page, whose sections above
// Installed tools are still loading when the page comes back: it comes back
// on Installed tools, stays there as they load, and keeps that place for the
// next start again.
void PageRestart::comes_back_on_installed_tools(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_TRUE(open_account_menu_item(pick(settings_label)));
    const std::string on_installed = std::string("return ")
        + element_with_text(".tray button.tray-item[aria-current=true]", pick(installed_tools))
        + " !== undefined && (() => {" + installed_in_view + "})()";
    // A sub-tab chosen while the page is still drawn can find no section to
    // scroll to: chosen again until the page shows it.
    ASSERT_TRUE(act_until(element_with_text(".tray button.tray-item", pick(installed_tools)) + "?.click();",
        on_installed + ";", 300, 30))
        << where_installed();

    const std::string back_on_installed = on_installed
        + " && !document.querySelector('.settings-page [aria-busy=true], .settings-page .ui-skeleton');";
    for (int start = 1; start <= 2; ++start) {
        ASSERT_NO_FATAL_FAILURE(end_page_and_see_it_come_back());
        EXPECT_TRUE(wait_for(back_on_installed, 300)) << "start " << start << ": " << where_installed();
        // Once the page has laid itself out, the section stays.
        draw_frames();
        EXPECT_EQ(session->execute(back_on_installed), true)
            << "start " << start << ": " << where_installed();
    }
    // The section held for the way back gives way to one the person chooses.
    const std::string on_general = std::string("return ")
        + element_with_text(".tray button.tray-item[aria-current=true]", pick(general_label))
        + " !== undefined && !(() => {" + installed_in_view + "})();";
    ASSERT_TRUE(click_text_until(".tray button.tray-item", pick(general_label), on_general)) << where_installed();
    draw_frames();
    EXPECT_EQ(session->execute(on_general), true) << where_installed();
    save_screenshot("page-restarted-settings-installed-" + language);
}

TEST_F(PageRestart, comes_back_on_settings_installed_tools_in_english)
{
    comes_back_on_installed_tools("en");
}

TEST_F(PageRestart, comes_back_on_settings_installed_tools_in_turkish)
{
    comes_back_on_installed_tools("tr");
}

// A search typed into Browse and the sheet of one of its results with an
// agent ticked come back as they were.
void PageRestart::comes_back_with_the_search_and_the_sheet_with_its_ticks(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_TRUE(type_keys_into("input[type=search]", "algorithmic")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + art_card + "');", 300)) << main_text();
    ASSERT_TRUE(click_text_until(art_card + " .card-name", "",
        "return !!document.querySelector('dialog[open] .item-sheet-details');", false));
    const std::string claude
        = "document.querySelector('dialog[open] label.install-panel-row input[type=checkbox]')";
    ASSERT_TRUE(
        wait_for("return " + claude + "?.disabled === false && " + claude + ".checked === false;", 300))
        << session->execute("return document.querySelector('dialog[open]')?.innerText ?? 'no sheet';");
    ASSERT_TRUE(act_until([&] { click_on("dialog[open] label.install-panel-row input[type=checkbox]"); },
        [&] { return session->execute("return " + claude + "?.checked === true;") == true; }, 100, 30));

    ASSERT_NO_FATAL_FAILURE(end_page_and_see_it_come_back());
    EXPECT_TRUE(wait_for("return document.querySelector('dialog[open] "
                         ".item-sheet-title')?.textContent.includes('algorithmic-art') === true"
                         " && "
            + claude + "?.checked === true;",
        300))
        << session->execute("return document.querySelector('dialog[open]')?.innerText ?? 'no sheet';");
    EXPECT_EQ(session->execute("return document.querySelector('input[type=search]')?.value;"), "algorithmic");
    EXPECT_TRUE(wait_for("return !!document.querySelector('" + art_card
            + "') && !document.querySelector('.browse-results[data-stale]');",
        300))
        << main_text();
    save_screenshot("page-restarted-sheet-" + language);
}

TEST_F(PageRestartWithWhatWasOpen, comes_back_with_the_search_typed_and_the_sheet_with_its_ticked_agent_in_english)
{
    comes_back_with_the_search_and_the_sheet_with_its_ticks("en");
}

TEST_F(PageRestartWithWhatWasOpen, comes_back_with_the_search_typed_and_the_sheet_with_its_ticked_agent_in_turkish)
{
    comes_back_with_the_search_and_the_sheet_with_its_ticks("tr");
}

// The open conversation comes back with the message being written in it,
// which can then be sent.
void PageRestart::comes_back_in_the_conversation_with_its_draft(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_TRUE(open_tab(pick(community_label)));
    ASSERT_TRUE(open_tray_item(pick(messages_label)));
    ASSERT_TRUE(click_text_until(
        ".dm-row", "Bea Kaya", "return !!document.querySelector('.dm-composer textarea');", false))
        << main_text();
    const std::string draft = "Half a thought for Bea";
    ASSERT_TRUE(type_keys_into(".dm-composer textarea", draft)) << main_text();

    ASSERT_NO_FATAL_FAILURE(end_page_and_see_it_come_back());
    EXPECT_TRUE(
        wait_for("return document.querySelector('.dm-row[aria-current=true]')?.textContent.includes('Bea "
                 "Kaya') === true"
                 " && document.querySelector('.dm-composer textarea')?.value === "
                + nlohmann::json(draft).dump() + ";",
            300))
        << main_text();
    EXPECT_TRUE(main_shows("Hi Ada, how is the setup going?")) << main_text();
    // It is the page's own draft again: Send sends it.
    ASSERT_TRUE(act_until([&] { click_on(".dm-composer button[type=submit]"); },
        [&] {
            return session->execute("return [...document.querySelectorAll('.dm-message[data-mine] "
                                    ".dm-text')].some(e => e.textContent === "
                       + nlohmann::json(draft).dump() + ");")
                == true;
        },
        100, 50))
        << main_text();
    save_screenshot("page-restarted-conversation-" + language);
}

TEST_F(PageRestartWithWhatWasOpen, comes_back_in_the_conversation_with_its_unsent_message_in_english)
{
    comes_back_in_the_conversation_with_its_draft("en");
}

TEST_F(PageRestartWithWhatWasOpen, comes_back_in_the_conversation_with_its_unsent_message_in_turkish)
{
    comes_back_in_the_conversation_with_its_draft("tr");
}

void PageRestart::reload_brings_the_page_back_after_it_kept_stopping(const std::string& language)
{
    start_session();
    ASSERT_TRUE(show_landing_in(language));
    shown_language = language;
    ASSERT_NO_FATAL_FAILURE(end_page_until_it_stays_down());
    EXPECT_FALSE(page_process(application_entry()).has_value());

    // The focus starts on Reload.
    ASSERT_TRUE(press_key(window_title, "Return"));
    ASSERT_TRUE(poll_until([&] { return page_process(application_entry()).has_value(); }, 60s, 100ms));
    auto failure = attach_again(application_entry());
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(session->execute("return document.documentElement.lang;"), language);
    EXPECT_FALSE(window_shows_within(std::string(window_title) + " — ", 0s));
}

TEST_F(PageThatKeepsStopping, gives_way_to_the_windows_own_reload_in_english)
{
    reload_brings_the_page_back_after_it_kept_stopping("en");
}

TEST_F(PageThatKeepsStopping, gives_way_to_the_windows_own_reload_in_turkish)
{
    reload_brings_the_page_back_after_it_kept_stopping("tr");
}

TEST_F(PageThatKeepsStopping, leaves_a_quit_that_ends_the_application)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(end_page_until_it_stays_down());

    // Quit stands left of Reload.
    ASSERT_TRUE(press_key(window_title, "Left"));
    ASSERT_TRUE(press_key(window_title, "Return"));

    EXPECT_TRUE(ends_within(application_entry(), 20s)) << driver->standard_error();
}

TEST_F(PageThatKeepsStopping, still_closes_from_the_desktop)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(end_page_until_it_stays_down());

    ASSERT_TRUE(request_window_close(window_title));

    EXPECT_TRUE(ends_within(application_entry(), 20s)) << driver->standard_error();
}

// An install under way when the page's process ends goes on: the page that
// comes back neither starts it again nor takes its answer, and the window's
// close still waits for it.
class PageRestartDuringInstall : public StalledInstallFixture {
protected:
    void before_driver_starts() override { serve_stalled_install(); }
};

TEST_F(PageRestartDuringInstall, the_install_goes_on_once_and_the_close_waits_for_it)
{
    start_signed_in();
    ASSERT_TRUE(start_stalled_install()) << main_text();
    ASSERT_TRUE(poll_until([&] { return archive_requests() > 0; }, 30s, 100ms)) << main_text();
    auto application = application_process(this->application());
    ASSERT_TRUE(application.has_value());
    auto failure = end_page_and_attach_again(*application);
    ASSERT_EQ(failure, "") << driver->standard_error();
    ASSERT_TRUE(wait_for("return !!document.querySelector('header.chrome .dock')"
                         " && !document.querySelector('.loading-screen');",
        300))
        << main_text();

    // The new page asked for nothing of the install again.
    EXPECT_EQ(archive_requests(), 1u);
    ASSERT_TRUE(request_window_close(window_title));
    EXPECT_TRUE(wait_for("return document.querySelector('.closing-notice')?.textContent"
                         ".includes('Finishing 1 install…') === true;",
        150))
        << main_text();
    EXPECT_TRUE(window_shows_within(window_title, 0s));

    // The download ends, the install with it, and the window closes.
    github.reset();
    EXPECT_TRUE(ends_within(*application, 60s)) << driver->standard_error();
}

// The page stops while the close waits for an install: the page started
// again shows the wait at once, and the window still closes once the
// install is done.
TEST_F(PageRestartDuringInstall, a_page_started_again_while_the_close_waits_shows_the_wait)
{
    start_signed_in();
    ASSERT_TRUE(start_stalled_install()) << main_text();
    ASSERT_TRUE(poll_until([&] { return archive_requests() > 0; }, 30s, 100ms)) << main_text();
    const std::string shows_the_wait = "return document.querySelector('.closing-notice')?.textContent"
                                       ".includes('Finishing 1 install…') === true;";
    ASSERT_TRUE(request_window_close(window_title));
    ASSERT_TRUE(wait_for(shows_the_wait, 150)) << main_text();
    auto application = application_process(this->application());
    ASSERT_TRUE(application.has_value());
    auto failure = end_page_and_attach_again(*application);
    ASSERT_EQ(failure, "") << driver->standard_error();
    EXPECT_TRUE(wait_for(shows_the_wait, 300)) << main_text();
    EXPECT_TRUE(window_shows_within(window_title, 0s));

    github.reset();
    EXPECT_TRUE(ends_within(*application, 60s)) << driver->standard_error();
}

} // namespace
} // namespace quv::testing
