#pragma once

// The language and theme the interface shows, as the main window's document
// says them (its `lang` "en" or "tr" and its `data-theme` "light" or
// "dark"): what the host's own widgets, windows and pages are worded and
// drawn in (the right-click menu, the window's own notice when its page
// keeps stopping, a flow window's failure page, the folder chooser's title
// and buttons).
//
// A script of ours, in a script world of its own that the page's scripts
// cannot reach, tells the host once the document has run its scripts and
// again whenever either changes, so that both are known at once when a
// synchronous signal needs them, and still known once the page's process
// has ended. Until a document has told, English and the light theme hold.

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quv::desktop::linux_host {

enum class Theme { light, dark };

class InterfaceLook {
public:
    // Follows the documents `view` shows; `content` is the view's user content.
    InterfaceLook(WebKitWebView* view, WebKitUserContentManager* content);
    ~InterfaceLook();
    InterfaceLook(const InterfaceLook&) = delete;
    InterfaceLook& operator=(const InterfaceLook&) = delete;

    // "en" or "tr".
    const std::string& language() const { return m_language; }
    Theme theme() const { return m_theme; }

private:
    // Takes what a document told ("<lang> <data-theme>"); anything but "tr"
    // is English and anything but "dark" is light.
    void take(std::string_view told);
    static void on_told(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    void draw_native_widgets();

    WebKitWebView* m_view;
    WebKitUserContentManager* m_content;
    gulong m_handler { 0 };
    std::string m_language { "en" };
    Theme m_theme { Theme::light };
    // The desktop theme's variant for the interface's theme, over the
    // desktop's own; owned by GTK.
    GtkCssProvider* m_native_theme { nullptr };
};

} // namespace quv::desktop::linux_host
