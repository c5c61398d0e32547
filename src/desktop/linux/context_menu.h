#pragma once

// The right-click menu of the main view. WebKit's own is a browser's: Back,
// Forward, Stop and Reload, links and images to open in new windows or to
// download, the inspector. In a desktop application none of these belong;
// what stays is editing (cut, copy, paste, delete, select all, spelling,
// emoji) and copying a link's or an image's address, worded in the
// interface's language whatever the desktop's (WebKit words its items in
// the desktop's). The submenus of input methods and Unicode control
// characters go too: their entries are named by GTK and WebKit in the
// desktop's language, and no stock action stands for them. A menu left with
// nothing in it is not shown.

#include <string_view>

#include <webkit2/webkit2.h>

namespace quv::desktop::linux_host {

// Whether an item with this action stays in the menu.
bool keeps_in_context_menu(WebKitContextMenuAction action);

// Trims `menu` to the items that stay, worded in `language` ("tr" for
// Turkish; English for any other); whether anything is left to show.
bool trim_context_menu(WebKitContextMenu* menu, std::string_view language);

// Handler of the view's "context-menu" signal; `look` is the window's
// `InterfaceLook`.
gboolean show_trimmed_context_menu(
    WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer look);

} // namespace quv::desktop::linux_host
