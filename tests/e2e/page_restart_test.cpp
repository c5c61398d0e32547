#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/stalled_install.h"
#include "e2e/x_windows.h"
#include "support/poll.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;

const std::string art_card = "article[data-card-id=\"skill:anthropics/skills:skills/algorithmic-art/SKILL.md\"]";
const Label restarted_notice { "The page stopped and was started again.", "Sayfa durdu ve yeniden başlatıldı." };
const Label stopped_heading { "The window’s page keeps stopping", "Pencerenin sayfası durup duruyor" };
constexpr const char* window_title = "QUV skills";

// Ends the process of the window's page, as a crash or the system ending it
// for its memory would, and waits for the window to start a new one.
class PageRestart : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }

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

    void page_comes_back_where_it_was_and_says_so(const std::string& language);
    void reload_brings_the_page_back_after_it_kept_stopping(const std::string& language);

private:
    std::optional<ProcessEntry> m_application;
};

void PageRestart::page_comes_back_where_it_was_and_says_so(const std::string& language)
{
    start_signed_in();
    ASSERT_NO_FATAL_FAILURE(show_in(language));
    ASSERT_TRUE(open_item_page("algorithmic-art", art_card)) << main_text();

    auto failure = end_page_and_attach_again(application_entry());
    ASSERT_EQ(failure, "") << driver->standard_error();

    EXPECT_TRUE(wait_for("return document.querySelector('.toast-layer')?.textContent.includes("
                             + nlohmann::json(pick(restarted_notice)).dump() + ") === true;",
        150))
        << session->execute("return document.body.innerText;");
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

TEST_F(PageRestart, that_keeps_stopping_gives_way_to_the_windows_own_reload_in_english)
{
    reload_brings_the_page_back_after_it_kept_stopping("en");
}

TEST_F(PageRestart, that_keeps_stopping_gives_way_to_the_windows_own_reload_in_turkish)
{
    reload_brings_the_page_back_after_it_kept_stopping("tr");
}

TEST_F(PageRestart, that_keeps_stopping_leaves_a_quit_that_ends_the_application)
{
    start_session();
    ASSERT_NO_FATAL_FAILURE(end_page_until_it_stays_down());

    // Quit stands left of Reload.
    ASSERT_TRUE(press_key(window_title, "Left"));
    ASSERT_TRUE(press_key(window_title, "Return"));

    EXPECT_TRUE(ends_within(application_entry(), 20s)) << driver->standard_error();
}

TEST_F(PageRestart, that_keeps_stopping_still_closes_from_the_desktop)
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
