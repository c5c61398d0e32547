#pragma once

// The right-click menu of the main view. WebKit's own is a browser's: Back,
// Forward, Stop and Reload, links and images to open in new windows or to
// download, the inspector. In a desktop application none of these belong;
// what stays is editing (cut, copy, paste, delete, select all, spelling,
// input methods, emoji) and copying a link's or an image's address. A menu
// left with nothing in it is not shown.

#include <webkit2/webkit2.h>

namespace quv::desktop::linux_host {

// Whether an item with this action stays in the menu.
bool keeps_in_context_menu(WebKitContextMenuAction action);

// Handler of the view's "context-menu" signal.
gboolean trim_context_menu(
    WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer);

} // namespace quv::desktop::linux_host
