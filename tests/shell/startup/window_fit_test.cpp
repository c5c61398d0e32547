/*
 * Checks the arithmetic that places the window on a screen. One part shrinks and positions a frame
 * within a work area, another lowers the opening and minimum sizes to suit it, a third finds the
 * monitor a window belongs to, and the last remembers a frame while the window fills the screen.
 * They work on plain rectangles, so no display is needed.
 */
#include "shell/startup/window_fit.h"

#include <gtest/gtest.h>

namespace quv::shell {
namespace {

struct FitCase {
    const char* what;
    Rect window;
    Rect work;
    Placement placement;
    Rect expected;
    bool resized;
    bool moved;
};

class FitTest : public ::testing::TestWithParam<FitCase> { };

TEST_P(FitTest, FitsTheWorkArea)
{
    const FitCase& c = GetParam();
    Fit fit = fit_to_work_area(c.window, c.work, c.placement);
    EXPECT_EQ(fit.result, c.expected);
    // A resize or move is present only when it is needed, so an already fitting window is left
    // alone.
    EXPECT_EQ(fit.resize.has_value(), c.resized);
    EXPECT_EQ(fit.move.has_value(), c.moved);
}

// A side too large for the work area becomes 94% of it: 1500 by 980 in 1000 by 800 gives 940 by
// 752. Centring then gives x = (1000 - 940) / 2 = 30 and y = 25 + (800 - 752) / 2 = 49. Keeping
// moves a window only as far as the edge: x = 1000 - 400 = 600.
INSTANTIATE_TEST_SUITE_P(Cases, FitTest,
    ::testing::Values(
        FitCase { "too large both ways, centred", { 0, 0, 1500, 980 }, { 0, 25, 1000, 800 }, Placement::centre,
            { 30, 49, 940, 752 }, true, true },
        FitCase { "too wide only", { 0, 0, 1500, 500 }, { 0, 0, 1000, 800 }, Placement::centre,
            { 30, 150, 940, 500 }, true, true },
        FitCase { "small window keeps its size", { 5, 5, 400, 300 }, { 0, 0, 1000, 800 }, Placement::centre,
            { 300, 250, 400, 300 }, false, true },
        FitCase { "already centred: nothing to do", { 300, 250, 400, 300 }, { 0, 0, 1000, 800 },
            Placement::centre, { 300, 250, 400, 300 }, false, false },
        FitCase { "keep: pulled back inside", { 900, -50, 400, 300 }, { 0, 0, 1000, 800 }, Placement::keep,
            { 600, 0, 400, 300 }, false, true },
        FitCase { "keep: inside stays", { 10, 20, 400, 300 }, { 0, 0, 1000, 800 }, Placement::keep,
            { 10, 20, 400, 300 }, false, false },
        FitCase { "second monitor to the left", { -1900, 100, 1200, 800 }, { -1920, 0, 1920, 1080 },
            Placement::keep, { -1900, 100, 1200, 800 }, false, false }),
    [](const auto& info) { return std::to_string(info.index); });

struct LimitsCase {
    const char* what;
    Rect work;
    SizeLimits expected;
};

class SizeLimitsTest : public ::testing::TestWithParam<LimitsCase> { };

TEST_P(SizeLimitsTest, NeitherSizeExceedsTheWorkArea)
{
    const LimitsCase& c = GetParam();
    EXPECT_EQ(fit_size_limits({ 1500, 980 }, { 1180, 760 }, c.work), c.expected) << c.what;
}

// The same 94%, rounded down: 1280 by 720 allows 1203 by 676. The minimum width of 1180 still
// fits, while its height of 760 drops to 676.
INSTANTIATE_TEST_SUITE_P(Cases, SizeLimitsTest,
    ::testing::Values(LimitsCase { "large screen keeps both", { 0, 0, 2560, 1440 }, { { 1500, 980 }, { 1180, 760 } } },
        LimitsCase { "1280x720: the minimum follows the opening size down", { 0, 0, 1280, 720 },
            { { 1203, 676 }, { 1180, 676 } } },
        LimitsCase { "a panel takes height only", { 0, 27, 1366, 741 }, { { 1284, 696 }, { 1180, 696 } } },
        LimitsCase { "narrow screen shrinks the width too", { 0, 0, 1024, 768 }, { { 962, 721 }, { 962, 721 } } }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(MonitorHoldingCentre, FirstWorkAreaContainingTheCentreWins)
{
    // The centres are (300, 300), (1500, 300) and (1440, 300), the last exactly on the shared
    // edge. The fourth, (150, 950), lies below the first area, which ends at 25 + 875 = 900.
    const Rect areas[] = { { 0, 25, 1440, 875 }, { 1440, 0, 1920, 1080 } };
    EXPECT_EQ(monitor_holding_centre({ 100, 100, 400, 400 }, areas), 0u);
    EXPECT_EQ(monitor_holding_centre({ 1300, 100, 400, 400 }, areas), 1u);
    // The right and bottom edges belong to the next area.
    EXPECT_EQ(monitor_holding_centre({ 1240, 100, 400, 400 }, areas), 1u);
    EXPECT_EQ(monitor_holding_centre({ 100, 900, 100, 100 }, areas), std::nullopt);
    EXPECT_EQ(monitor_holding_centre({ 100, 100, 400, 400 }, {}), std::nullopt);
}

} // namespace
} // namespace quv::shell

namespace quv::shell {
namespace {

TEST(SavedFrame, KeepsTheFrameFromBeforeTheFill)
{
    const Rect work { 0, 25, 1440, 875 };
    SavedFrame saved;
    saved.remember({ 100, 100, 1200, 800 }, work);
    saved.remember(work, work); // already filling: the earlier frame survives
    auto frame = saved.take();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, (Rect { 100, 100, 1200, 800 }));
    EXPECT_FALSE(saved.holds());
    // After `take` nothing is held, and a frame equal to the work area is not stored, so there is
    // no earlier frame to go back to.
    saved.remember(work, work);
    EXPECT_FALSE(saved.holds());
}

} // namespace
} // namespace quv::shell
