#pragma once

// A page's <select> shows its options in a popover inside the window.
// WebKitGTK's own list is a popup window of its own, placed against the
// monitor: next to a select low in the window it runs past the window's
// bottom. A popover is drawn within the window, and its list scrolls within
// the room the window leaves above or below the select.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quv::desktop::linux_host {

// The "show-option-menu" handler that shows the popover; it claims every menu.
gboolean show_option_menu_in_window(
    WebKitWebView* view, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle* select, gpointer);

} // namespace quv::desktop::linux_host
