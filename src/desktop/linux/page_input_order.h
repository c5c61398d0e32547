#pragma once

// Keeps the main view's keys and clicks in the order the person made them
// (the rule is in input_order.h). GDK's events come here before GTK handles
// them, in the order the display sent them; a held event is handed to GTK
// later as it came. A press counts as sent to the page only when GTK gave it
// to the view itself (not to a popover, a menu or another window that holds
// a grab) while a document of ours can tell what it takes. Every event the
// view takes, whoever made it, takes a place in its queue.
//
// A script of ours, in every frame and in a script world of its own that the
// page's scripts cannot reach, reports each fence (input_fences.h) the frame
// takes and hides it from the page; the top document also says hello when
// it starts. Fences go only where something waits: at once behind the
// presses a held event waits for, and once presses pause behind those sent
// since the last fence, so that a later key or click finds them taken. The
// page is asked (page_sightings.h) while an event is held for it, and while
// a fence on its way goes unreported for longer than a free page takes: a
// key that orders nothing costs a free page neither a question nor a fence.
//
// While the page shows a dialog of its own (WebKit tells the view, and shows
// it inside the view), nothing new is held and nothing is waited for: keys
// and clicks go to the dialog, those it leaves to the view included.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <gtk/gtk.h>
#include <nlohmann/json_fwd.hpp>
#include <webkit2/webkit2.h>

#include "desktop/linux/gdk_event_ptr.h"
#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/input_order.h"
#include "desktop/linux/page_sightings.h"

namespace quv::desktop::linux_host {

// What only test builds set.
struct PageInputOrderTesting {
    // Every key and button event handed on is written there as a JSON line,
    // saying whether it was ordered, held, given to the page and counted as
    // waiting for a fence, and so is every fence sent, every fence the page
    // reported, every hello and answer of the page and every dialog it showed.
    std::optional<std::filesystem::path> log;
    // The first document's hello is taken only once this many key presses
    // went to the view: keys typed while the application starts reach a
    // page that has not told the window yet, whatever the machine's speed.
    std::size_t hello_after_keys { 0 };
};

class PageInputOrder {
public:
    // Orders the input of `view`, shown in `window`; `content` is the view's
    // user content. One at a time: GDK has a single event handler.
    PageInputOrder(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content,
        PageInputOrderTesting testing = {});
    // Gives GDK's event handler back to GTK; what is still held is dropped
    // with the window.
    ~PageInputOrder();
    PageInputOrder(const PageInputOrder&) = delete;
    PageInputOrder& operator=(const PageInputOrder&) = delete;

private:
    // How an event went on: not ordered at all (another window's, or not
    // input), at once, or after it was held.
    enum class Handing { unordered, at_once, after_hold };

    struct Question;

    static void on_event(GdkEvent* event, gpointer self);
    static gboolean on_view_event(GtkWidget*, GdkEvent* event, gpointer self);
    static void on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent load, gpointer self);
    static void on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
    static void on_view_child_removed(GtkContainer*, GtkWidget* child, gpointer self);
    static void on_answer(GObject* view, GAsyncResult* result, gpointer question);
    static gboolean on_release(gpointer self);
    static gboolean on_ask(gpointer self);
    static gboolean on_presses_paused(gpointer self);
    static void on_painted(GdkFrameClock* clock, gpointer self);

    std::optional<InputArrival> arrival_of(const GdkEvent* event) const;
    void hand_over(GdkEvent* event, InputArrival arrival, Handing handing);
    void remember_pointer(const GdkEvent* event);
    void key_press_handed();
    void take_hello();
    void take_fence(InputQueue queue);
    void send_fence(InputQueue queue);
    void send_wanted_fence();
    void release_soon();
    void release();
    void ask_later();
    std::optional<std::chrono::milliseconds> pause_before_asking();
    void take_answer(unsigned process, PageQuestion question);
    void dialog_closed();
    void log_dialog_once_drawn();
    void stop_waiting_for_paint();
    void page_cannot_tell(bool process_gone);
    void write_log(const GdkEvent* event, Handing handing, bool to_page, bool counted);
    void write_state_log(const char* event, std::optional<InputQueue> queue = std::nullopt);
    void write_log_line(const nlohmann::json& line);

    GtkWindow* m_window;
    WebKitWebView* m_view;
    WebKitUserContentManager* m_content;
    gulong m_message_handler { 0 };
    gulong m_load_handler { 0 };
    gulong m_process_gone_handler { 0 };
    gulong m_dialog_handler { 0 };
    gulong m_child_removed_handler { 0 };
    std::vector<gulong> m_view_event_handlers;
    InputOrder<GdkEventPtr> m_order;
    PageSightings m_sightings;
    // The view's children when the page's dialog showed: the one added
    // after them is the dialog, and its removal closes it.
    std::vector<GtkWidget*> m_children_before_dialog;
    // In a test build, waits for the dialog to be drawn.
    GObjectPtr<GdkFrameClock> m_frame_clock;
    gulong m_paint_handler { 0 };
    // The event being handed to GTK, and whether the view took it.
    const GdkEvent* m_handing { nullptr };
    bool m_view_took_it { false };
    // The last pointer event the view took: where a pointer fence goes.
    GdkEventPtr m_last_pointer;
    guint m_ask_source { 0 };
    guint m_release_source { 0 };
    guint m_pause_source { 0 };
    GCancellable* m_cancellable;
    std::FILE* m_log { nullptr };
    std::size_t m_hello_after_keys;
    std::size_t m_keys_handed { 0 };
    bool m_held_hello { false };
};

} // namespace quv::desktop::linux_host
