#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/x_windows.h"

namespace quv::testing {
namespace {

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
        asked = request_window_close("QUV skills · ");
        if (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(asked) << "no flow window appeared";

    EXPECT_TRUE(wait_for("return document.body.textContent.includes('GitHub sign-in was cancelled.');", 150));
    EXPECT_TRUE(wait_for(offered, 150));
    EXPECT_FALSE(request_window_close("QUV skills · "));
}

} // namespace
} // namespace quv::testing
