#pragma once

// Keeps the main view's keys and clicks in the order the person made them
// (the rule is in input_order.h). GDK's events come here before GTK handles
// them, in the order the display sent them; a held event is handed to GTK
// later as it came. A press counts as sent to the page only when GTK gave it
// to the view itself (not to a popover, a menu or another window that holds
// a grab) while the page can tell what it sees.
//
// A script of ours, in a script world of its own that the page's scripts
// cannot reach, counts the key and pointer presses of the person's (trusted
// events only) that the document sees, says hello when a document starts,
// and answers how many it has seen when asked. It is asked at once only
// while an event is held, and otherwise once the presses pause: a key that
// orders nothing costs the page no question.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtk/gtk.h>
#include <nlohmann/json_fwd.hpp>
#include <webkit2/webkit2.h>

#include "desktop/linux/input_order.h"
#include "desktop/linux/page_sightings.h"

namespace quv::desktop::linux_host {

struct GdkEventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

class PageInputOrder {
public:
    // Orders the input of `view`, shown in `window`; `content` is the view's
    // user content. One at a time: GDK has a single event handler. With
    // `log` (test builds only), every key and button event handed on is
    // written there as a JSON line, saying whether it was ordered, held,
    // given to the page and counted as waiting for its sighting, and so is
    // every hello and answer of the page.
    PageInputOrder(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content,
        const std::optional<std::filesystem::path>& log = std::nullopt);
    // Gives GDK's event handler back to GTK; what is still held is dropped
    // with the window.
    ~PageInputOrder();
    PageInputOrder(const PageInputOrder&) = delete;
    PageInputOrder& operator=(const PageInputOrder&) = delete;

private:
    // How an event went on: not ordered at all (another window's, or not
    // input), at once, or after it was held.
    enum class Handing { unordered, at_once, after_hold };
    enum class Asking { at_once, press_sent, answered };

    static void on_event(GdkEvent* event, gpointer self);
    static gboolean on_view_press(GtkWidget*, GdkEvent* event, gpointer self);
    static void on_hello(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent load, gpointer self);
    static void on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static void on_answer(GObject* view, GAsyncResult* result, gpointer self);
    static gboolean on_release(gpointer self);
    static gboolean on_ask_again(gpointer self);

    std::optional<InputArrival> arrival_of(const GdkEvent* event) const;
    void hand_over(GdkEvent* event, InputArrival arrival, Handing handing);
    void release_soon();
    void release();
    void ask(Asking asking);
    void take_answer(JSCValue* answer);
    void page_cannot_tell();
    void write_log(const GdkEvent* event, Handing handing, bool to_page, bool counted);
    void write_answer_log();
    void write_log_line(const nlohmann::json& line);

    GtkWindow* m_window;
    WebKitWebView* m_view;
    WebKitUserContentManager* m_content;
    gulong m_hello_handler { 0 };
    gulong m_load_handler { 0 };
    gulong m_process_gone_handler { 0 };
    gulong m_key_handler { 0 };
    gulong m_button_handler { 0 };
    InputOrder<GdkEventPtr> m_order;
    PageSightings m_sightings;
    // The event being handed to GTK, and whether the view took it.
    const GdkEvent* m_handing { nullptr };
    bool m_view_took_it { false };
    // Whether a question is on its way to the page, or waits to be asked.
    bool m_asking { false };
    bool m_news_in_last_answer { false };
    guint m_ask_source { 0 };
    guint m_release_source { 0 };
    GCancellable* m_cancellable;
    std::FILE* m_log { nullptr };
};

} // namespace quv::desktop::linux_host
