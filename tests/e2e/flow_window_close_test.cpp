#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/x_windows.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;

// The site cannot be reached: the GitHub sign-in window shows its failure
// page, and the card waits. The user closes that window; the card
// must stop waiting and offer GitHub again.
class FlowWindowClosed : public DesktopFixture {
protected:
    void before_driver_starts() override
    {
        // A loopback port nothing listens on.
        auto site = "https://127.0.0.1:" + std::to_string(free_loopback_port());
        ::setenv("QUV_SITE_URL", site.c_str(), 1);
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        ::unsetenv("QUV_SITE_URL");
    }

    static constexpr const char* flow_title = "QUV skills · ";
};

TEST_F(FlowWindowClosed, closing_the_window_ends_the_cards_wait_and_offers_github_again)
{
    start_session();
    const std::string offered
        = "return " + element_with_text("button", "Continue with GitHub") + " !== undefined;";
    ASSERT_TRUE(wait_for(offered, 150)) << driver->standard_error();
    // One flow window: the button is pressed again only while the card does not wait yet.
    ASSERT_TRUE(click_text_until("button", "Continue with GitHub",
        "return [...document.querySelectorAll('button')].some(b => b.textContent.trim() === 'Cancel GitHub "
        "sign-in');",
        true, 30));

    bool asked = false;
    for (int i = 0; i < 300 && !asked; ++i) {
        asked = request_window_close(flow_title);
        if (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(asked) << "no flow window appeared";

    EXPECT_TRUE(wait_for("return document.body.textContent.includes('GitHub sign-in was cancelled.');", 150));
    EXPECT_TRUE(wait_for(offered, 150));
    EXPECT_FALSE(request_window_close(flow_title));
}

// The same while the interface speaks Turkish: the sign-in window shows our
// own failure page, whose focus starts on its Close button, so Enter closes
// the window and the flow ends as cancelled. The web view's own error page
// has no such button: a window that stays open after Enter never showed ours.
class FlowFailureWindow : public FlowWindowClosed { };

TEST_F(FlowFailureWindow, shows_its_own_page_in_the_interfaces_language_whose_close_button_ends_the_flow)
{
    start_session();
    session->execute("localStorage.setItem('quv.desktop.language', 'tr');");
    ASSERT_TRUE(reload_page());
    ASSERT_TRUE(wait_for("return document.documentElement.lang === 'tr';"));
    session->execute("window.__flowEvents = [];"
                     "window.addEventListener('quv:host-event', e => window.__flowEvents.push(e.detail));");
    auto opened = reply_of("site_flow_open", "{request: {kind: 'signIn', provider: 'github'}}");
    ASSERT_EQ(opened["ok"], true) << opened << driver->standard_error();

    // The page is drawn once the window shows more than its background.
    std::optional<WindowPicture> picture;
    for (int i = 0; i < 300 && !(picture && !picture->plain()); ++i) {
        std::this_thread::sleep_for(100ms);
        picture = window_picture(flow_title);
    }
    ASSERT_TRUE(picture.has_value()) << "no flow window appeared";
    save_artifact("flow-failure-page-tr", picture->png());
    ASSERT_FALSE(picture->plain()) << "the flow window stayed blank";

    // Enter again while the window stays: the first press can come before the failure page has loaded.
    bool closed = false;
    for (int i = 0; i < 15 && !closed; ++i) {
        ASSERT_TRUE(press_key(flow_title, "Return")) << "the flow window went before Enter was pressed";
        for (int wait = 0; wait < 20 && !closed; ++wait) {
            closed = !window_picture(flow_title).has_value();
            if (!closed)
                std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_TRUE(closed) << "Enter did not close the flow window: its page has no Close button in focus";
    EXPECT_TRUE(wait_for("return window.__flowEvents.some(e => e.event === 'site-flow'"
                         " && e.payload.status === 'cancelled' && e.payload.id === '"
        + opened["value"].get<std::string>() + "');"))
        << session->execute("return window.__flowEvents;");
}

} // namespace
} // namespace quv::testing
