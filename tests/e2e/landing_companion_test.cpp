/*
 * Checks the landing's animated scene before sign-in and the companion figure after it, both with
 * full motion on. Each test starts its own session from the shared fixture, waits for the page to
 * reach a state, then reads it and saves a screenshot.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"

namespace quv::testing {
namespace {

class LandingAndCompanion : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    bool full_motion() const override { return true; }
};

// Whether the landing's scene canvas holds drawn pixels (its sky at least).
constexpr const char* scene_drawn = "const canvas = document.querySelector('canvas.landing-scene');"
                                    "if (!canvas || canvas.width === 0) return false;"
                                    "const pixel = canvas.getContext('2d').getImageData(2, 2, 1, 1).data;"
                                    "return pixel[3] > 0;";

TEST_F(LandingAndCompanion, TheLandingDrawsItsSceneBehindTheCard)
{
    start_session();
    // Confirms that the fixture's full-motion setting reached the page before the scene is judged.
    EXPECT_EQ(session->execute("return matchMedia('(prefers-reduced-motion: reduce)').matches;"), false);
    ASSERT_TRUE(wait_for("return !!document.querySelector('.signin-card');"));
    // An opaque or partly opaque pixel near the top left corner counts as drawn; a missing or
    // zero-width canvas just keeps the wait going.
    ASSERT_TRUE(wait_for(scene_drawn)) << session->execute("return document.body.innerHTML.slice(0, 400);");
    EXPECT_EQ(session->execute("return document.querySelector('.landing-headline').textContent;"),
        "Give your agents a new skill.");
    EXPECT_EQ(session->execute("return sessionStorage.getItem('quv-splash-shown');"), "1");
    save_screenshot("landing");
}

TEST_F(LandingAndCompanion, AfterSignInNoSplashAndTheCompanionHidesBehindMenus)
{
    start_signed_in();
    // The reload of the signed-in start is the second load of this web-view session.
    EXPECT_EQ(session->execute("return !!document.querySelector('.splash');"), false);
    // Establishes that the companion is showing first, so that its hiding below can only be a
    // change.
    ASSERT_TRUE(wait_for("const c = document.querySelector('.companion'); return !!c && !c.hidden;"));
    ASSERT_TRUE(set_account_menu(true));
    ASSERT_TRUE(wait_for("return !!document.querySelector('[role=\"menu\"]');"));
    // The figure checks the page every 300 ms, later on a loaded machine.
    ASSERT_TRUE(wait_for("return document.querySelector('.companion').hidden;", 100));
    // The menu has to be gone before the companion's return is awaited, which shows that hiding
    // lasts no longer than the menu.
    ASSERT_TRUE(set_account_menu(false));
    ASSERT_TRUE(wait_for("return !document.querySelector('[role=\"menu\"]');"));
    ASSERT_TRUE(wait_for("return !document.querySelector('.companion').hidden;", 100));
    // Lets the figure settle for the picture; no check depends on this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    save_screenshot("companion");
}

} // namespace
} // namespace quv::testing
