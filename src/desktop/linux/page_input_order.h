#pragma once

// Keeps the main view's keys and clicks in the order the person made them
// (the rule is in input_order.h). GDK's events come here before GTK handles
// them, in the order the display sent them; a held event is handed to GTK
// later as it came. The page tells, through the script message handler
// "quvInput", each key and pointer press it has seen; a script of ours, run
// before the page's own, does the telling.

#include <memory>
#include <optional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/linux/input_order.h"

namespace quv::desktop::linux_host {

struct GdkEventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

class PageInputOrder {
public:
    // Orders the input of `view`, shown in `window`; `content` is the view's
    // user content. One at a time: GDK has a single event handler.
    PageInputOrder(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content);
    // Gives GDK's event handler back to GTK; what is still held is dropped
    // with the window.
    ~PageInputOrder();
    PageInputOrder(const PageInputOrder&) = delete;
    PageInputOrder& operator=(const PageInputOrder&) = delete;

private:
    static void on_event(GdkEvent* event, gpointer self);
    static void on_sighting(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static gboolean on_release(gpointer self);
    static gboolean on_silence(gpointer self);

    std::optional<InputArrival> arrival_of(const GdkEvent* event) const;
    void release_soon();
    void release();
    void watch_for_silence();

    GtkWindow* m_window;
    WebKitWebView* m_view;
    WebKitUserContentManager* m_content;
    gulong m_sighting_handler { 0 };
    InputOrder<GdkEventPtr> m_order;
    guint m_release_source { 0 };
    guint m_silence_source { 0 };
};

} // namespace quv::desktop::linux_host
