#pragma once

// Closing a window of the application as the user does, through the window
// manager's request (WM_DELETE_WINDOW), on the X display of the test.

#include <string>

namespace quv::testing {

// Asks the top-level window whose title starts with `title_prefix` to close;
// false when the display has no such window.
bool request_window_close(const std::string& title_prefix);

} // namespace quv::testing
