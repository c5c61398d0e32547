#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/page_in_window.h"
#include "e2e/x_windows.h"
#include "support/poll.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* window_title = "QUV skills";

// The pixels that differ between two pictures of the screen, by their
// brightness (0 to 255).
std::vector<int> changed_brightness(const WindowPicture& before, const WindowPicture& after)
{
    std::vector<int> changed;
    if (before.rgb.size() != after.rgb.size())
        return changed;
    for (std::size_t i = 0; i + 2 < after.rgb.size(); i += 3)
        if (before.rgb[i] != after.rgb[i] || before.rgb[i + 1] != after.rgb[i + 1] || before.rgb[i + 2] != after.rgb[i + 2])
            changed.push_back((after.rgb[i] * 299 + after.rgb[i + 1] * 587 + after.rgb[i + 2] * 114) / 1000);
    return changed;
}

// The right-click menu is GTK's, not the page's: it is drawn in the page's
// theme, whatever the desktop's (light here).
class ContextMenuLook : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
};

TEST_F(ContextMenuLook, a_text_fields_menu_is_drawn_dark_in_the_dark_theme)
{
    start_signed_in();
    ASSERT_TRUE(show_page_in("dark", "tr"));
    auto origin = viewport_origin_in_window(*session, window_title);
    ASSERT_TRUE(origin.has_value());
    auto field = element_centre_in_window(*session, "input[type=search]", *origin);
    ASSERT_TRUE(field.has_value());
    // Focused first, so that its focus ring is in both pictures.
    ASSERT_TRUE(click_at(window_title, *field));
    ASSERT_TRUE(wait_for("return document.activeElement?.matches('input[type=search]') === true;"));
    draw_frames();
    auto before = screen_picture();
    ASSERT_TRUE(before.has_value());

    ASSERT_TRUE(click_at(window_title, *field, 3));

    // The menu covers far more than a caret or a ring: most of what changed is its background. A menu just
    // mapped can show for a moment before GTK has painted it, so the picture is taken again until the menu is
    // dark or the time is up.
    bool shown = false;
    int median = 255;
    poll_until(
        [&] {
            auto after = screen_picture();
            auto changed = after ? changed_brightness(*before, *after) : std::vector<int> {};
            if (changed.size() <= 5000)
                return false;
            shown = true;
            auto middle = changed.begin() + static_cast<long>(changed.size() / 2);
            std::nth_element(changed.begin(), middle, changed.end());
            median = *middle;
            return median < 110;
        },
        30s, 100ms);
    if (auto picture = screen_picture())
        save_artifact("context-menu-dark-tr", picture->png());
    ASSERT_TRUE(shown) << "no menu showed";
    EXPECT_LT(median, 110) << "the menu is drawn light";
    ASSERT_TRUE(press_key(window_title, "Escape"));
}

} // namespace
} // namespace quv::testing
