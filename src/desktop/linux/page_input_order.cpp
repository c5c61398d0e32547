#include "desktop/linux/page_input_order.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop/linux/gobject_ptr.h"

namespace quv::desktop::linux_host {
namespace {

// The script world of our own script: the page's scripts can neither see
// its counts nor post to its handler.
constexpr const char* script_world = "quv-input-order";
constexpr const char* hello_handler = "quvInput";

// Run before the page's own scripts, so its listeners come first: whatever
// the page does with an event, it is counted. Only the person's events
// count, never those a script dispatches. A press counts once, whether the
// page gets its pointerdown (the first button pressed), its mousedown (any
// other button), or both.
constexpr const char* counting_script = R"((() => {
  const hello = window.webkit.messageHandlers.quvInput;
  const document_id = Math.random().toString(36).slice(2) + Math.random().toString(36).slice(2);
  let keys = 0;
  let presses = 0;
  let pointerPress = -1;
  addEventListener("keydown", (event) => { if (event.isTrusted) keys++; }, true);
  addEventListener("pointerdown", (event) => {
    if (!event.isTrusted) return;
    pointerPress = event.timeStamp;
    presses++;
  }, true);
  addEventListener("mousedown", (event) => {
    if (event.isTrusted && event.timeStamp !== pointerPress) presses++;
  }, true);
  const seen = () => document_id + " " + keys + " " + presses;
  Object.defineProperty(window, "__quvInputSeen", { value: seen });
  hello.postMessage(seen());
})();)";

constexpr const char* question = "__quvInputSeen()";

// A page that answered without news is asked again after a pause that
// grows up to this, so that a page with nothing left to tell is not kept
// answering.
constexpr guint first_pause_ms = 20;
constexpr guint longest_pause_ms = 200;
// How long the presses sent must pause before the page is asked about them
// while nothing waits: typing goes on without questions.
constexpr guint settle_ms = 60;

// GTK's own handling, which GDK calls when nothing stands between.
void hand_to_gtk(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}

bool is_pointer_event(GdkEventType type)
{
    switch (type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
        return true;
    default:
        return false;
    }
}

const char* logged_name(GdkEventType type)
{
    switch (type) {
    case GDK_KEY_PRESS:
        return "key-press";
    case GDK_KEY_RELEASE:
        return "key-release";
    case GDK_BUTTON_PRESS:
        return "button-press";
    case GDK_BUTTON_RELEASE:
        return "button-release";
    default:
        return nullptr;
    }
}

PageSightings::Clock::time_point now()
{
    return PageSightings::Clock::now();
}

} // namespace

PageInputOrder::PageInputOrder(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content,
    const std::optional<std::filesystem::path>& log)
    : m_window(window)
    , m_view(view)
    , m_content(content)
    , m_cancellable(g_cancellable_new())
{
    // The window may be destroyed before this: it then orders nothing.
    g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    if (log)
        m_log = std::fopen(log->c_str(), "a");
    webkit_user_content_manager_register_script_message_handler_in_world(
        m_content, hello_handler, script_world);
    m_hello_handler
        = g_signal_connect(m_content, "script-message-received::quvInput", G_CALLBACK(on_hello), this);
    WebKitUserScript* counting
        = webkit_user_script_new_for_world(counting_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, script_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, counting);
    webkit_user_script_unref(counting);
    m_load_handler = g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    m_process_gone_handler
        = g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(on_process_gone), this);
    m_key_handler = g_signal_connect(m_view, "key-press-event", G_CALLBACK(on_view_press), this);
    m_button_handler = g_signal_connect(m_view, "button-press-event", G_CALLBACK(on_view_press), this);
    gdk_event_handler_set(on_event, this, nullptr);
}

PageInputOrder::~PageInputOrder()
{
    gdk_event_handler_set(hand_to_gtk, nullptr, nullptr);
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    if (m_window != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    if (m_view != nullptr) {
        for (gulong handler : { m_load_handler, m_process_gone_handler, m_key_handler, m_button_handler })
            g_signal_handler_disconnect(m_view, handler);
        g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    }
    for (guint source : { m_release_source, m_ask_source })
        if (source != 0)
            g_source_remove(source);
    if (g_signal_handler_is_connected(m_content, m_hello_handler))
        g_signal_handler_disconnect(m_content, m_hello_handler);
    webkit_user_content_manager_unregister_script_message_handler_in_world(
        m_content, hello_handler, script_world);
    if (m_log != nullptr)
        std::fclose(m_log);
}

// Which queue of the page an event joins; none for what is not input (a
// redraw, a resize, the window's focus) or what goes to another window (the
// folder chooser, a menu drawn as a window of its own), which are never held.
std::optional<InputArrival> PageInputOrder::arrival_of(const GdkEvent* event) const
{
    if (m_window == nullptr || m_view == nullptr || event->any.window == nullptr
        || gdk_window_get_toplevel(event->any.window) != gtk_widget_get_window(GTK_WIDGET(m_window)))
        return std::nullopt;
    GdkEventType type = event->any.type;
    if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE)
        return InputArrival { InputQueue::keys, type == GDK_KEY_PRESS };
    if (!is_pointer_event(type))
        return std::nullopt;
    // A press of the first three buttons makes a press in the page; the
    // second and third presses of a double or triple click come as plain
    // presses too, so their own kinds follow them as the rest of the line.
    bool press = type == GDK_BUTTON_PRESS && event->button.button >= 1 && event->button.button <= 3;
    return InputArrival { InputQueue::pointer, press };
}

void PageInputOrder::on_event(GdkEvent* event, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    auto arrival = self->arrival_of(event);
    if (!arrival) {
        gtk_main_do_event(event);
        self->write_log(event, Handing::unordered, false, false);
        return;
    }
    if (self->m_order.may_pass(*arrival)) {
        self->hand_over(event, *arrival, Handing::at_once);
        return;
    }
    self->m_order.hold(GdkEventPtr(gdk_event_copy(event)), *arrival);
    self->ask(Asking::at_once);
}

// Hands the event to GTK; a press the view took, while a document of ours
// can tell what it sees, is counted as sent to the page.
void PageInputOrder::hand_over(GdkEvent* event, InputArrival arrival, Handing handing)
{
    m_handing = event;
    m_view_took_it = false;
    gtk_main_do_event(event);
    m_handing = nullptr;
    bool counted = arrival.press && m_view_took_it && m_sightings.telling();
    if (counted) {
        m_order.delivered(arrival.queue);
        // The watch for a page that never tells counts from the last press
        // it was sent.
        m_sightings.start_waiting(now());
        ask(Asking::press_sent);
    }
    write_log(event, handing, m_view_took_it, counted);
}

gboolean PageInputOrder::on_view_press(GtkWidget*, GdkEvent* event, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    if (self->m_handing != nullptr && self->m_handing->any.type == event->any.type)
        self->m_view_took_it = true;
    return FALSE;
}

void PageInputOrder::on_hello(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
    if (auto tally = read_page_tally(text ? text.get() : "")) {
        self->m_sightings.begin(std::move(tally->document), tally->seen);
        if (self->m_log != nullptr)
            self->write_log_line({ { "event", "page-hello" } });
    }
}

// A new document cannot tell what the old one saw, and until it says hello
// nothing it is sent is counted.
void PageInputOrder::on_load_changed(WebKitWebView*, WebKitLoadEvent load, gpointer data)
{
    if (load == WEBKIT_LOAD_STARTED)
        static_cast<PageInputOrder*>(data)->page_cannot_tell();
}

void PageInputOrder::on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    static_cast<PageInputOrder*>(data)->page_cannot_tell();
}

void PageInputOrder::page_cannot_tell()
{
    m_sightings.end();
    m_order.forget_unseen();
    release_soon();
}

// Asks the page what it has seen while any press it was sent is unseen, one
// question at a time: at once for a held event (or when a pause is over);
// for a press sent while nothing waits, once the presses pause, so that a
// later key or click finds it seen without asking; after an answer, at once
// when it brought news and something still waits, after a pause that grows
// otherwise.
void PageInputOrder::ask(Asking asking)
{
    if (m_asking || m_view == nullptr)
        return;
    if (m_ask_source != 0) {
        g_source_remove(m_ask_source);
        m_ask_source = 0;
    }
    if (m_order.unseen(InputQueue::keys) == 0 && m_order.unseen(InputQueue::pointer) == 0)
        return;
    guint pause = 0;
    switch (asking) {
    case Asking::at_once:
        break;
    case Asking::press_sent:
        if (m_order.holding())
            return;
        pause = settle_ms;
        break;
    case Asking::answered:
        if (!m_news_in_last_answer)
            pause = std::min(
                longest_pause_ms, first_pause_ms << (std::clamp(m_sightings.quiet_answers(), 1, 9) - 1));
        else if (!m_order.holding())
            pause = settle_ms;
        break;
    }
    if (pause > 0) {
        m_ask_source = g_timeout_add(pause, on_ask_again, this);
        return;
    }
    m_asking = true;
    webkit_web_view_evaluate_javascript(
        m_view, question, -1, script_world, nullptr, m_cancellable, on_answer, this);
}

void PageInputOrder::on_answer(GObject* view, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    GObjectPtr<JSCValue> answer(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
    bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error != nullptr)
        g_error_free(error);
    // Cancelled only when this object is gone.
    if (cancelled)
        return;
    auto* self = static_cast<PageInputOrder*>(data);
    self->m_asking = false;
    self->take_answer(answer.get());
}

// What the page has seen lets held events go. A page that cannot answer
// (its script failed, the document is changing) counts as one that answered
// without news: the load or the process's end says when it is gone.
void PageInputOrder::take_answer(JSCValue* answer)
{
    GCharPtr text(answer != nullptr && jsc_value_is_string(answer) ? jsc_value_to_string(answer) : nullptr);
    auto tally = read_page_tally(text ? text.get() : "");
    std::optional<PressCounts> news;
    if (tally)
        news = m_sightings.answer(tally->document, tally->seen, now());
    m_news_in_last_answer = news && *news != PressCounts {};
    if (news) {
        m_order.seen(InputQueue::keys, news->keys);
        m_order.seen(InputQueue::pointer, news->pointer);
    }
    if (m_sightings.stalled(now()))
        m_order.forget_unseen();
    write_answer_log();
    release_soon();
}

gboolean PageInputOrder::on_ask_again(gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    self->m_ask_source = 0;
    self->ask(Asking::at_once);
    return G_SOURCE_REMOVE;
}

// Held events go to GTK from the main loop's own turn for events, not from
// within the page's answer: a new event that GDK reads meanwhile joins the
// line behind them.
void PageInputOrder::release_soon()
{
    if (m_release_source == 0)
        m_release_source = g_idle_add_full(GDK_PRIORITY_EVENTS, on_release, this, nullptr);
}

gboolean PageInputOrder::on_release(gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    self->m_release_source = 0;
    self->release();
    self->ask(Asking::answered);
    return G_SOURCE_REMOVE;
}

// Hands on every held event that may go now.
void PageInputOrder::release()
{
    while (auto next = m_order.next())
        hand_over(next->event.get(), next->arrival, Handing::after_hold);
}

void PageInputOrder::write_log(const GdkEvent* event, Handing handing, bool to_page, bool counted)
{
    const char* name = logged_name(event->any.type);
    if (m_log == nullptr || name == nullptr)
        return;
    nlohmann::json line { { "event", name }, { "ordered", handing != Handing::unordered },
        { "held", handing == Handing::after_hold }, { "page", to_page }, { "counted", counted } };
    if (event->any.type == GDK_KEY_PRESS || event->any.type == GDK_KEY_RELEASE) {
        const char* key = gdk_keyval_name(event->key.keyval);
        line["key"] = key != nullptr ? key : "";
    } else {
        line["button"] = event->button.button;
    }
    write_log_line(line);
}

void PageInputOrder::write_answer_log()
{
    if (m_log == nullptr)
        return;
    write_log_line({ { "event", "page-answer" }, { "unseen_keys", m_order.unseen(InputQueue::keys) },
        { "unseen_pointer", m_order.unseen(InputQueue::pointer) } });
}

void PageInputOrder::write_log_line(const nlohmann::json& line)
{
    std::string text = line.dump() + "\n";
    std::fputs(text.c_str(), m_log);
    std::fflush(m_log);
}

} // namespace quv::desktop::linux_host
