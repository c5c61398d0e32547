#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/busy_cores.h"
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
const Label settings_label { "Settings", "Ayarlar" };
const Label installed_tools { "Installed tools", "Kurulu araçlar" };
const Label general_label { "General", "Genel" };
const Label community_label { "Community", "Topluluk" };
const Label messages_label { "Messages", "Mesajlar" };
const Label files_label { "Files", "Dosyalar" };
const Label source_label { "Source", "Kaynak" };
const Label retry_label { "Retry", "Tekrar dene" };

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

// Whether the workspace shows, its first load over.
constexpr const char* workspace_shows
    = "return !!document.querySelector('header.chrome .dock') && !document.querySelector('.loading-screen');";

// Whether Installed tools stands at the content's top line, to a pixel or
// two, with nothing on the page still loading.
constexpr const char* installed_at_the_line
    = "const main = document.querySelector('main.workspace-main');"
      " const section = document.getElementById('settings-installed');"
      " if (!main || !section || document.querySelector('.settings-page [aria-busy=true], .settings-page "
      ".ui-skeleton')) return false;"
      " const line = "
      "parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--sys-content-top')) || 148;"
      " return Math.abs(section.getBoundingClientRect().top - main.getBoundingClientRect().top - line) <= 2;";

// Ends the process of the window's page, as a crash or the system ending it
// for its memory would, and waits for the window to start a new one.
class PageRestart : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        // Claude Code in the home, for an item's sheet to tick.
        add_claude_code();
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

    // Opens Settings on Installed tools, choosing it in the tray again while
    // the page is still drawn and has no section to scroll to.
    void open_installed_tools()
    {
        ASSERT_TRUE(open_account_menu_item(pick(settings_label)));
        const std::string on_installed = std::string("return ")
            + element_with_text(".tray button.tray-item[aria-current=true]", pick(installed_tools))
            + " !== undefined && (() => {" + installed_in_view + "})();";
        ASSERT_TRUE(act_until(element_with_text(".tray button.tray-item", pick(installed_tools)) + "?.click();",
            on_installed, 300, 30))
            << where_installed();
        // What Settings' opening left for its next frames (on a busy machine
        // they come seconds later) leaves the page there.
        draw_frames();
        EXPECT_EQ(session->execute(on_installed), true) << where_installed();
    }

    // Whether the line that says the page was started again names `name`.
    bool notice_names(const std::string& name)
    {
        return wait_for("return document.querySelector('.toast-layer')?.textContent.includes("
                + nlohmann::json("“" + name + "”").dump() + ") === true;",
            150);
    }

    void page_comes_back_where_it_was_and_says_so(const std::string& language);
    void reload_brings_the_page_back_after_it_kept_stopping(const std::string& language);
    void comes_back_on_installed_tools(const std::string& language);
    void comes_back_on_the_item_pages_tab(const std::string& language);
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

// The item page comes back on the tab the person was on, each time.
void PageRestart::comes_back_on_the_item_pages_tab(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_TRUE(open_item_page("algorithmic-art", art_card)) << main_text();
    for (const auto& [tab, section] : { std::pair { files_label, "files" }, std::pair { source_label, "source" } }) {
        const std::string on_tab = "return document.querySelector('.detail-page .detail-section')?.dataset.section === '"
            + std::string(section) + "' && "
            + element_with_text(".tray button.tray-item[aria-current=true]", pick(tab)) + " !== undefined;";
        ASSERT_TRUE(click_text_until(".tray button.tray-item", pick(tab), on_tab)) << main_text();

        ASSERT_NO_FATAL_FAILURE(end_page_and_see_it_come_back());
        EXPECT_TRUE(wait_for(on_tab, 300)) << section << ": " << main_text();
        EXPECT_TRUE(wait_for(
            "return document.querySelector('.detail-page')?.textContent.includes('algorithmic-art') === true;", 300));
        save_screenshot("page-restarted-item-" + std::string(section) + "-" + language);
    }
}

TEST_F(PageRestart, comes_back_on_the_item_pages_files_and_source_tabs_in_english)
{
    comes_back_on_the_item_pages_tab("en");
}

TEST_F(PageRestart, comes_back_on_the_item_pages_files_and_source_tabs_in_turkish)
{
    comes_back_on_the_item_pages_tab("tr");
}

// Settings' sub-tabs are sections of one long page, whose sections above
// Installed tools are still loading when the page comes back: it comes back
// on Installed tools, stays there as they load, and keeps that place for the
// next start again.
void PageRestart::comes_back_on_installed_tools(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_NO_FATAL_FAILURE(open_installed_tools());
    const std::string on_installed = std::string("return ")
        + element_with_text(".tray button.tray-item[aria-current=true]", pick(installed_tools))
        + " !== undefined && (() => {" + installed_in_view + "})()";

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

// The install queue of a page started again: two installs that failed,
// each with its reason, one that finished; Retry installs the one whose
// cause has gone since. Three servers of the site's catalog: one whose page
// gives no install command (until it does), one whose page the site cannot
// serve, one that installs.
class PageRestartWithTheQueue : public PageRestart {
protected:
    void install_site_routes() override
    {
        site->serve_catalog([](const httplib::Request&) {
            auto items = nlohmann::json::array();
            for (const char* slug : { "notes_server", "draw_server", "tide_server" })
                items.push_back({ { "slug", slug }, { "type", "mcp" }, { "title", slug } });
            return nlohmann::json { { "page", 1 }, { "more", false }, { "total", 3 }, { "items", items } };
        });
        site->server().routes().Get("/k/notes_server", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(notes_has_a_command ? server_page("notes_server", "https://notes.example.com/mcp")
                                                     : std::string("<p>Notes, soon.</p>"),
                "text/html");
        });
        site->server().serve("/k/draw_server", 503, "<p>Busy.</p>", "text/html");
        site->server().serve("/k/tide_server", 200, server_page("tide_server", "https://tide.example.com/mcp"), "text/html");
    }

    // A server's page on the site, with the commands that install it.
    static std::string server_page(const std::string& slug, const std::string& url)
    {
        nlohmann::json data { { "antigravity", { url } }, { "codex", { "codex mcp add " + slug + " --url " + url } } };
        return "<p>" + slug + "</p><script type=\"application/json\" id=\"kur-veri\">" + data.dump() + "</script>";
    }

    static std::string card(const std::string& slug) { return "article[data-card-id=\"quv-live:" + slug + "\"]"; }

    // Installs the card's server into Claude Code (through the destination
    // dialog while none is saved) until its button settles as `settles_as`.
    bool install_from_card(const std::string& slug, const std::string& settles_as)
    {
        const std::string button = "document.querySelector('" + card(slug) + " .ui-install-button')";
        const std::string claude = "document.querySelector('input[name=destination][value=claude]')";
        return act_until("const form = document.querySelector('#destination-form');"
                         " if (form) { if (!"
                + claude + "?.checked) " + claude + "?.click(); else form.requestSubmit(); }"
                + " else if (" + button + "?.dataset.state === 'install') " + button + ".click();",
            "return " + button + "?.dataset.state === " + nlohmann::json(settles_as).dump() + ";", 600, 20);
    }

    // What each job of the queue sheet's failed section says, by tool.
    nlohmann::json failures()
    {
        return session->execute(
            "return Object.fromEntries([...document.querySelectorAll('dialog[open] .queue-section[data-section=failed] "
            ".queue-job')].map(job => [job.dataset.jobItem, job.querySelector('.queue-error')?.textContent]));");
    }

    int jobs_in(const std::string& section)
    {
        auto count = session->execute("return document.querySelectorAll('dialog[open] .queue-section[data-section="
            + section + "] .queue-job').length;");
        return count.is_number() ? count.get<int>() : -1;
    }

    void failed_and_finished_installs_come_back(const std::string& language);

    std::atomic<bool> notes_has_a_command { false };
};

void PageRestartWithTheQueue::failed_and_finished_installs_come_back(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_TRUE(type_into("input[type=search]", "server")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + card("tide_server") + "');", 300)) << main_text();
    ASSERT_TRUE(install_from_card("notes_server", "failed")) << main_text();
    ASSERT_TRUE(install_from_card("draw_server", "failed")) << main_text();
    ASSERT_TRUE(install_from_card("tide_server", "installed")) << main_text();
    ASSERT_TRUE(open_queue());
    ASSERT_TRUE(wait_for("return document.querySelectorAll('dialog[open] .queue-job').length === 3;", 150));
    const auto before = failures();
    ASSERT_EQ(before.size(), 2u) << before;
    for (const auto& [item, reason] : before.items())
        ASSERT_TRUE(reason.is_string() && !reason.get<std::string>().empty()) << item << ": " << reason;

    ASSERT_NO_FATAL_FAILURE(end_page_and_see_it_come_back());
    // The queue's sheet comes back open, as the person left it.
    EXPECT_TRUE(wait_for("return document.querySelector('.workspace')?.hasAttribute('data-queue-open') === true;", 300))
        << main_text();
    // Each card says again how its install ended.
    EXPECT_TRUE(wait_for("return document.querySelector('" + card("notes_server")
            + " .ui-install-button')?.dataset.state === 'failed' && document.querySelector('" + card("draw_server")
            + " .ui-install-button')?.dataset.state === 'failed' && document.querySelector('" + card("tide_server")
            + " .ui-install-button')?.dataset.state === 'installed';",
        300))
        << main_text();
    ASSERT_TRUE(open_queue());
    EXPECT_TRUE(wait_for("return document.querySelectorAll('dialog[open] .queue-job').length === 3;", 150))
        << session->execute("return document.querySelector('dialog[open]')?.innerText;");
    EXPECT_EQ(failures(), before);
    EXPECT_EQ(jobs_in("done"), 1);
    EXPECT_EQ(session->execute("return [...document.querySelectorAll('dialog[open] .queue-section[data-section=failed] "
                               "button')].filter(b => b.textContent.trim() === "
            + nlohmann::json(pick(retry_label)).dump() + ").length;"),
        2);
    save_screenshot("page-restarted-queue-" + language);

    // The notes server's page gives its command now: Retry installs it.
    notes_has_a_command = true;
    const std::string notes_job = "dialog[open] .queue-job[data-job-item=\"quv-live:notes_server\"]";
    ASSERT_TRUE(click_text_until(notes_job + " button", pick(retry_label),
        "return document.querySelectorAll('dialog[open] .queue-section[data-section=done] .queue-job').length === 2;"))
        << session->execute("return document.querySelector('dialog[open]')?.innerText;");
    EXPECT_EQ(jobs_in("failed"), 1);
    std::ifstream config(home / ".claude.json");
    std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("https://notes.example.com/mcp"), std::string::npos) << text;
    EXPECT_NE(text.find("https://tide.example.com/mcp"), std::string::npos) << text;
}

TEST_F(PageRestartWithTheQueue, failed_and_finished_installs_come_back_with_their_reasons_and_retry_in_english)
{
    failed_and_finished_installs_come_back("en");
}

TEST_F(PageRestartWithTheQueue, failed_and_finished_installs_come_back_with_their_reasons_and_retry_in_turkish)
{
    failed_and_finished_installs_come_back("tr");
}

// Values the page kept that were changed behind its back: what cannot come
// back is left out and named, the rest comes back, and the page works on.
TEST_F(PageRestartWithWhatWasOpen, a_tampered_kept_value_is_left_out_and_named_and_the_page_works_on)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in("en"));
    ASSERT_TRUE(type_into("input[type=search]", "algorithmic")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('" + art_card + "');", 300)) << main_text();
    // A queue entry with another tool's id and nothing else, one whose tool
    // the application does not know, one whose agent it does not know; a
    // sheet of a tool it does not know; a search of another kind.
    const nlohmann::json queue { { "cart",
                                     { { { "item", { { "id", "mcp:com.dotprompts/dotprompts" } } } },
                                         { { "item", { { "id", "mcp:com.dotprompts/dotprompts" }, { "name", "x" } } } } } },
        { "jobs",
            { { { "id", "j1" }, { "item", { { "id", "quv-live:ghost_tool" }, { "name", "Ghost Tool" } } },
                  { "agentId", "claude" }, { "status", "error" }, { "stage", "prepare" }, { "message", "Failed." },
                  { "bytes", 0 }, { "total", nullptr } },
                { { "id", "j2" },
                    { "item", { { "id", "skill:anthropics/skills:skills/algorithmic-art/SKILL.md" }, { "name", "Art" } } },
                    { "agentId", "nobody" }, { "status", "waiting" }, { "stage", "prepare" }, { "message", "" },
                    { "bytes", 0 }, { "total", nullptr } } } } };
    const nlohmann::json place { { "view", "library" }, { "sheet", { { "id", "quv-live:nope" }, { "name", "Nope Tool" } } },
        { "browse", { { "search", 42 } } } };
    session->execute("sessionStorage.setItem('quv.desktop.kept.queue', " + nlohmann::json(queue.dump()).dump()
        + "); sessionStorage.setItem('quv.desktop.kept.place', " + nlohmann::json(place.dump()).dump() + ");");

    ASSERT_NO_FATAL_FAILURE(end_page_and_see_it_come_back());
    ASSERT_TRUE(wait_for(workspace_shows, 300)) << main_text();
    for (const char* name : { "mcp:com.dotprompts/dotprompts", "Ghost Tool → Claude Code", "Art → nobody", "Nope Tool", "Search" })
        EXPECT_TRUE(notice_names(name)) << name << ": " << text_of(".toast-layer");
    EXPECT_EQ(session->execute("return document.body.innerText.includes('Could not display the workspace.');"), false);
    // The entry with only another tool's id and a name comes back as the
    // application knows that tool.
    ASSERT_TRUE(open_queue());
    EXPECT_TRUE(wait_for("return document.querySelector('dialog[open] .queue-cart-name')?.textContent.includes('.prompts') === true"
                         " && document.querySelectorAll('dialog[open] .queue-cart-row, dialog[open] .queue-job').length === 1;",
        150))
        << session->execute("return document.querySelector('dialog[open]')?.innerText;");
    ASSERT_TRUE(act_until("document.querySelector('dialog[open] [data-dialog-close]')?.click();",
        "return !document.querySelector('.workspace')?.hasAttribute('data-queue-open');"));
    // Browse still searches.
    ASSERT_TRUE(type_into("input[type=search]", "algorithmic")) << main_text();
    EXPECT_TRUE(wait_for("return !!document.querySelector('" + art_card + "');", 300)) << main_text();
    save_screenshot("page-restarted-tampered");
}

// Settings comes back on Installed tools on a machine whose every core is
// busy, again and again, in both languages: its top at the content's top
// line once the page has laid itself out, and still there frames later.
class PageRestartOnBusyMachine : public PageRestart {
protected:
    void comes_back_on_installed_tools_while_busy(const std::string& language)
    {
        start_signed_in();
        ASSERT_NO_FATAL_FAILURE(show_in(language));
        ASSERT_NO_FATAL_FAILURE(open_installed_tools());
        ASSERT_TRUE(wait_for(std::string("return (() => {") + installed_at_the_line + "})();", 300))
            << "quiet: " << where_installed();
        const std::string at_the_line = std::string("return (() => {") + installed_at_the_line + "})() && "
            + element_with_text(".tray button.tray-item[aria-current=true]", pick(installed_tools)) + " !== undefined;";
        for (unsigned per_core : { 1u, 3u }) {
            BusyCores busy(per_core * std::max(1u, std::thread::hardware_concurrency()));
            for (int start = 1; start <= 2; ++start) {
                ASSERT_NO_FATAL_FAILURE(end_page_once_the_window_brings_it_back());
                EXPECT_TRUE(wait_for(at_the_line, 600))
                    << per_core << " busy per core, start " << start << ": " << where_installed();
                draw_frames();
                draw_frames();
                EXPECT_EQ(session->execute(at_the_line), true)
                    << per_core << " busy per core, start " << start << ": " << where_installed();
            }
        }
        // Laid out, the page lets go of the section by itself: a scroll that
        // is none of the person's (no wheel, key or pointer) stays where it
        // took the page.
        const std::string at_the_top = std::string("return document.querySelector('main.workspace-main')?.scrollTop === 0 && ")
            + element_with_text(".tray button.tray-item[aria-current=true]", pick(general_label)) + " !== undefined;";
        EXPECT_TRUE(act_until("document.querySelector('main.workspace-main').scrollTop = 0;", at_the_top, 300, 20))
            << where_installed();
        draw_frames();
        EXPECT_EQ(session->execute(at_the_top), true) << where_installed();
    }

    // The window stops bringing back a page that ends a third time within a
    // minute: each end waits, when it must, until the one two before it is
    // well past a minute old (the window hears of an end later than the test
    // asks for it, the later on a busier machine).
    void end_page_once_the_window_brings_it_back()
    {
        if (ends.size() >= 2)
            std::this_thread::sleep_until(ends[ends.size() - 2] + 75s);
        ends.push_back(std::chrono::steady_clock::now());
        // The line that says so may have left again by the time a machine this
        // busy has attached to the new page: the workspace showing is enough.
        auto failure = end_page_and_attach_again(application_entry());
        ASSERT_EQ(failure, "") << driver->standard_error();
        ASSERT_TRUE(wait_for(workspace_shows, 600)) << main_text();
    }

    std::vector<std::chrono::steady_clock::time_point> ends;
};

TEST_F(PageRestartOnBusyMachine, comes_back_on_settings_installed_tools_at_its_line_in_english)
{
    comes_back_on_installed_tools_while_busy("en");
}

TEST_F(PageRestartOnBusyMachine, comes_back_on_settings_installed_tools_at_its_line_in_turkish)
{
    comes_back_on_installed_tools_while_busy("tr");
}

// An install under way when the page's process ends goes on: the page that
// comes back neither starts it again nor takes its answer, and the window's
// close still waits for it.
class PageRestartDuringInstall : public StalledInstallFixture {
protected:
    void before_driver_starts() override { serve_stalled_install(); }

    // Starts the install that stalls and ends the page's process once its
    // download has begun; the page the window starts again shows the
    // workspace, and `running` is the application's process.
    void end_the_page_while_it_installs()
    {
        start_signed_in();
        ASSERT_TRUE(start_stalled_install()) << main_text();
        ASSERT_TRUE(poll_until([&] { return archive_requests() > 0; }, 30s, 100ms)) << main_text();
        running = application_process(application());
        ASSERT_TRUE(running.has_value());
        auto failure = end_page_and_attach_again(*running);
        ASSERT_EQ(failure, "") << driver->standard_error();
        ASSERT_TRUE(wait_for(workspace_shows, 300)) << main_text();
    }

    std::optional<ProcessEntry> running;
};

TEST_F(PageRestartDuringInstall, the_install_goes_on_once_and_the_close_waits_for_it)
{
    ASSERT_NO_FATAL_FAILURE(end_the_page_while_it_installs());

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
    EXPECT_TRUE(ends_within(*running, 60s)) << driver->standard_error();
}

// The install under way comes back in the queue as under way, and the page
// started again shows how it ends: cut off, it fails with its reason, and
// nothing of it was asked for again.
TEST_F(PageRestartDuringInstall, the_install_under_way_comes_back_in_the_queue_and_ends_there)
{
    ASSERT_NO_FATAL_FAILURE(end_the_page_while_it_installs());

    ASSERT_TRUE(open_queue());
    const std::string job = "document.querySelector('dialog[open] .queue-job[data-job-item=\"quv-live:kit_tool\"]')";
    EXPECT_TRUE(wait_for("return " + job + "?.dataset.status === 'running'"
            " && !!document.querySelector('dialog[open] .queue-section[data-section=progress]');",
        150))
        << session->execute("return document.querySelector('dialog[open]')?.innerText;");
    EXPECT_EQ(archive_requests(), 1u);

    // The download is cut off: the install fails, and the page hears why.
    github.reset();
    EXPECT_TRUE(wait_for("return " + job + "?.dataset.status === 'error'"
            " && !!" + job + ".querySelector('.queue-error')?.textContent.trim();",
        300))
        << session->execute("return document.querySelector('dialog[open]')?.innerText;");
    save_screenshot("page-restarted-install-ended");
}

// The page stops while the skill installs, the install fails, and Retry asks
// for the same tool and agent again; the page stops once more while that
// install runs. The page started then follows the Retry's install: the
// first call's answer, which the page before took, is neither handed to it
// nor ends it; the Retry's own answer does, and the window forgets it once
// the page has it.
TEST_F(PageRestartDuringInstall, a_retry_after_the_page_stopped_ends_with_its_own_answer_after_it_stops_again)
{
    ASSERT_NO_FATAL_FAILURE(end_the_page_while_it_installs());
    const std::string job = "document.querySelector('dialog[open] .queue-job[data-job-item=\"quv-live:kit_tool\"]')";
    const std::string sheet_text = "return document.querySelector('dialog[open]')?.innerText;";
    ASSERT_TRUE(open_queue());
    ASSERT_TRUE(wait_for("return " + job + "?.dataset.status === 'running';", 150)) << session->execute(sheet_text);

    // The first call's download goes on as no archive: the install fails, and the page hears why.
    let_held_downloads_go();
    ASSERT_TRUE(wait_for("return " + job + "?.dataset.status === 'error'"
                " && !!" + job + ".querySelector('.queue-error')?.textContent.trim();",
        300))
        << session->execute(sheet_text);
    hold_a_whole_archive();
    ASSERT_TRUE(click_text_until("dialog[open] .queue-job[data-job-item=\"quv-live:kit_tool\"] button", pick(retry_label),
        "return " + job + "?.dataset.status === 'running';"))
        << session->execute(sheet_text);
    ASSERT_TRUE(poll_until([&] { return archive_requests() == 2; }, 30s, 100ms)) << session->execute(sheet_text);

    auto failure = end_page_and_attach_again(*running);
    ASSERT_EQ(failure, "") << driver->standard_error();
    ASSERT_TRUE(wait_for(workspace_shows, 300)) << main_text();
    ASSERT_TRUE(open_queue());
    EXPECT_TRUE(wait_for("return " + job + "?.dataset.status === 'running';", 150)) << session->execute(sheet_text);
    // What the window hands a page now: the Retry's install, under way, and
    // nothing of the first call.
    const std::string listed = "const done = arguments[arguments.length - 1];"
                               " window.webkit.messageHandlers.quv.postMessage({name: 'window_unheard_installs'})"
                               ".then(reply => done(JSON.stringify(reply)), error => done('refused: ' + error));";
    auto told = nlohmann::json::parse(session->execute_async(listed).get<std::string>(), nullptr, false);
    ASSERT_EQ(told["ok"], true) << told;
    ASSERT_EQ(told["value"].size(), 1u) << told;
    EXPECT_FALSE(told["value"][0].contains("answer")) << told;
    EXPECT_EQ(session->execute("return " + job + "?.dataset.status;"), "running") << session->execute(sheet_text);

    // The Retry's download goes on: its own answer ends the job, and the
    // window lets the answer go once the page has kept it.
    let_held_downloads_go();
    EXPECT_TRUE(wait_for("return " + job + "?.dataset.status === 'done';", 300)) << session->execute(sheet_text);
    EXPECT_TRUE(fs::exists(home / ".claude/skills/kit-tool/SKILL.md"));
    EXPECT_TRUE(poll_until(
        [&] { return nlohmann::json::parse(session->execute_async(listed).get<std::string>(), nullptr, false)["value"]
                  == nlohmann::json::array(); },
        30s, 100ms));
    EXPECT_EQ(archive_requests(), 2u);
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
