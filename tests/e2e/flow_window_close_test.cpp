#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/window_close.h"

namespace quv::testing {
namespace {

// The site cannot be reached: the GitHub sign-in window shows WebKit's own
// error page, and the card waits. The user closes that window; the card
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

    // Waits until `script` returns true in the page.
    bool page_shows(const std::string& script)
    {
        for (int i = 0; i < 150; ++i) {
            if (session->execute("return " + script + ";") == true)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

constexpr const char* find_button = "[...document.querySelectorAll('button')].find(b => b.textContent.trim() === ";

TEST_F(FlowWindowClosed, closing_the_window_ends_the_cards_wait_and_offers_github_again)
{
    start_session();
    auto github = std::string(find_button) + "'Continue with GitHub')";
    ASSERT_TRUE(page_shows("!!" + github + " && !" + github + ".disabled")) << driver->standard_error();
    session->execute(github + ".click();");
    ASSERT_TRUE(page_shows("!!" + std::string(find_button) + "'Cancel GitHub sign-in')"));

    bool asked = false;
    for (int i = 0; i < 100 && !asked; ++i) {
        asked = request_window_close("QUV skills · ");
        if (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(asked) << "no flow window appeared";

    EXPECT_TRUE(page_shows("document.body.textContent.includes('GitHub sign-in was cancelled.')"));
    EXPECT_TRUE(page_shows("!!" + github + " && !" + github + ".disabled"));
    EXPECT_FALSE(request_window_close("QUV skills · "));
}

} // namespace
} // namespace quv::testing
