#pragma once

// Where the page's elements are on the application's X window, for tests
// that press and type there as a person does rather than through the driver.

#include <optional>
#include <string>

#include "e2e/webdriver_session.h"
#include "e2e/x_windows.h"

namespace quv::testing {

// The title the application gives its window, by which the tests find it.
inline constexpr const char* window_title = "QUV skills";

// Where the page's viewport begins in the top-level window whose title starts
// with `title_prefix`: a header bar or a frame puts it below or beside the
// window's origin. Found by moving the real pointer to two points of the
// window and reading where the page saw each, so it holds whatever surrounds
// the web view; none when the page saw no move or the two disagree.
std::optional<WindowPoint> viewport_origin_in_window(WebDriverSession& session, const std::string& title_prefix);

// The centre of the first element under `css`, in the window's coordinates;
// none when there is no such element or its centre is outside the viewport.
std::optional<WindowPoint> element_centre_in_window(
    WebDriverSession& session, const std::string& css, WindowPoint viewport_origin);

} // namespace quv::testing
