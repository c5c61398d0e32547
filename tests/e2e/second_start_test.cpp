#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/child_process.h"
#include "e2e/stalled_install.h"
#include "e2e/x_windows.h"
#include "support/test_paths.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An install that stays running on a GitHub archive that stalls, a close of
// the window meanwhile, and a second start of the application.
class SecondStart : public StalledInstallFixture {
protected:
    void before_driver_starts() override { serve_stalled_install(); }
};

TEST_F(SecondStart, ClosingDuringAnInstallWaitsAndASecondStartShowsTheWindowAgain)
{
    start_signed_in();
    ASSERT_TRUE(start_stalled_install()) << main_text();
    // The install runs once its archive is asked for.
    for (int i = 0; i < 300 && archive_requests() == 0; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_GT(archive_requests(), 0u) << main_text();

    // Closed as the user closes it, the window stays and says why.
    ASSERT_TRUE(request_window_close("QUV skills"));
    ASSERT_TRUE(wait_for("return document.querySelector('.closing-notice')?.textContent"
                         ".includes('Finishing 1 install…') === true;",
        150))
        << main_text();
    save_screenshot("closing-during-install");

    // A second start hands over to this instance and ends at once, quietly.
    ChildProcess second({ build_path(QUV_SKILLS_BINARY).string() }, home / "second.log");
    auto status = second.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << second.standard_error() << driver->standard_error();
    EXPECT_EQ(second.standard_error(), "");

    // The window is back: the close is called off and the install still runs.
    EXPECT_TRUE(wait_for("return !document.querySelector('.closing-notice');", 150)) << main_text();
    EXPECT_TRUE(install_runs()) << main_text();
    save_screenshot("second-start-shows-the-window");
}

} // namespace
} // namespace quv::testing
