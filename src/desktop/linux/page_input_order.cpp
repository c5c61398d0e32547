#include "desktop/linux/page_input_order.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/input_fences.h"

namespace quv::desktop::linux_host {
namespace {

// The script world of our own script: the page's scripts can neither see
// its counts nor post to its handler.
constexpr const char* script_world = "quv-input-order";
constexpr const char* message_handler = "quvInput";

// Run in every frame before the page's own scripts, so its listeners come
// first: a fence never reaches the page's listeners, and whatever the page
// does with an event, it is counted. Only the person's events count, never
// those a script dispatches, and a fence only when WebKit made it (a script
// cannot dispatch a trusted event). A press counts once, whether the page
// gets its pointerdown (the first button pressed), its mousedown (any other
// button), or both. Only the top document says hello and answers; a frame
// tells of its progress itself.
std::string counting_script()
{
    return std::string(R"((() => {
  const host = window.webkit.messageHandlers.quvInput;
  const marked = (e) => e.isTrusted && )")
        + fence_marks_script + R"(;
  addEventListener("keyup", (e) => {
    if (!marked(e) || e.key !== )"
        + key_fence_character_script + R"() return;
    e.stopImmediatePropagation();
    host.postMessage("keys");
  }, true);
  const pointerFence = (e) => marked(e);
  addEventListener("pointermove", (e) => {
    if (!pointerFence(e)) return;
    e.stopImmediatePropagation();
    host.postMessage("pointer");
  }, true);
  addEventListener("mousemove", (e) => { if (pointerFence(e)) e.stopImmediatePropagation(); }, true);
  if (window !== window.top) {
    // The window asks only the top document: a frame tells, now and then
    // while it takes the person's presses, that it is still taking them.
    let telling = false;
    const taken = (e) => {
      if (!e.isTrusted || telling) return;
      telling = true;
      setTimeout(() => { telling = false; host.postMessage("progress"); }, 50);
    };
    for (const type of ["keydown", "pointerdown", "mousedown"]) addEventListener(type, taken, true);
    return;
  }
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
  host.postMessage(seen());
})();)";
}

constexpr const char* question = "__quvInputSeen()";

// While an event is held behind a fence not yet reported, the page is asked
// after a pause that grows, while it answers without news, up to the
// longest, so that a page with nothing left to tell is not kept answering.
constexpr guint first_pause_ms = 20;
constexpr guint longest_pause_ms = 200;
// How long presses must pause before a fence follows them while nothing
// waits: typing goes on without fences.
constexpr guint settle_ms = 60;

const char* queue_name(InputQueue queue)
{
    return queue == InputQueue::keys ? "keys" : "pointer";
}

std::optional<InputQueue> fence_queue_named(std::string_view name)
{
    if (name == "keys")
        return InputQueue::keys;
    if (name == "pointer")
        return InputQueue::pointer;
    return std::nullopt;
}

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

PageInputOrder::PageInputOrder(
    GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content, PageInputOrderTesting testing)
    : m_window(window)
    , m_view(view)
    , m_content(content)
    , m_cancellable(g_cancellable_new())
    , m_hello_after_keys(testing.hello_after_keys)
{
    // The window may be destroyed before this: it then orders nothing.
    g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    if (testing.log)
        m_log = std::fopen(testing.log->c_str(), "a");
    webkit_user_content_manager_register_script_message_handler_in_world(
        m_content, message_handler, script_world);
    m_message_handler = g_signal_connect(
        m_content, "script-message-received::quvInput", G_CALLBACK(on_page_message), this);
    std::string script = counting_script();
    WebKitUserScript* counting
        = webkit_user_script_new_for_world(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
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
    for (guint source : { m_release_source, m_ask_source, m_pause_source })
        if (source != 0)
            g_source_remove(source);
    if (g_signal_handler_is_connected(m_content, m_message_handler))
        g_signal_handler_disconnect(m_content, m_message_handler);
    webkit_user_content_manager_unregister_script_message_handler_in_world(
        m_content, message_handler, script_world);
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
    // Only what goes to the view joins WebKit's queue; a move over a
    // popover (a select's list) never meets a fence there.
    bool to_view = event->any.window == gtk_widget_get_window(GTK_WIDGET(m_view));
    return InputArrival { InputQueue::pointer, press, type == GDK_MOTION_NOTIFY && to_view };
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
    self->send_wanted_fence();
    self->ask_later();
}

// Hands the event to GTK; a press the view took, while a document of ours
// can tell what it takes, is counted as sent to the page.
void PageInputOrder::hand_over(GdkEvent* event, InputArrival arrival, Handing handing)
{
    m_handing = event;
    m_view_took_it = false;
    gtk_main_do_event(event);
    m_handing = nullptr;
    if (arrival.queue == InputQueue::pointer)
        remember_pointer(event);
    bool counted = arrival.press && m_view_took_it && m_sightings.telling();
    if (counted) {
        m_order.delivered(arrival.queue);
        // The watch for a page that never tells counts from the last press
        // it was sent.
        m_sightings.start_waiting(now());
    }
    // Once presses pause (and a click's button is up), a fence follows them.
    if (counted || (event->any.type == GDK_BUTTON_RELEASE && m_order.unfenced(InputQueue::pointer))) {
        if (m_pause_source != 0)
            g_source_remove(m_pause_source);
        m_pause_source = g_timeout_add(settle_ms, on_presses_paused, this);
    }
    write_log(event, handing, m_view_took_it, counted);
    if (arrival.press && arrival.queue == InputQueue::keys && m_view_took_it)
        key_press_handed();
}

// A pointer event on the view's own window, where a pointer fence can follow it.
void PageInputOrder::remember_pointer(const GdkEvent* event)
{
    GdkEventType type = event->any.type;
    if (m_view == nullptr || event->any.window != gtk_widget_get_window(GTK_WIDGET(m_view))
        || (type != GDK_MOTION_NOTIFY && type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE))
        return;
    m_last_pointer.reset(gdk_event_copy(event));
}

gboolean PageInputOrder::on_view_press(GtkWidget*, GdkEvent* event, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    if (self->m_handing != nullptr && self->m_handing->any.type == event->any.type)
        self->m_view_took_it = true;
    return FALSE;
}

void PageInputOrder::on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
    std::string_view message = text ? text.get() : "";
    if (auto fenced = fence_queue_named(message)) {
        self->take_fence(*fenced);
        return;
    }
    // A frame still taking presses: a page busy there is not one that lost a fence.
    if (message == "progress") {
        self->m_sightings.start_waiting(now());
        return;
    }
    if (auto tally = read_page_tally(message)) {
        if (self->m_keys_handed < self->m_hello_after_keys)
            self->m_held_hello = std::move(*tally);
        else
            self->take_hello(std::move(*tally));
    }
}

void PageInputOrder::key_press_handed()
{
    ++m_keys_handed;
    if (m_held_hello && m_keys_handed >= m_hello_after_keys)
        take_hello(*std::exchange(m_held_hello, std::nullopt));
}

void PageInputOrder::take_hello(PageTally tally)
{
    m_sightings.begin(std::move(tally.document), tally.seen);
    write_state_log("page-hello");
}

// The page took a fence: everything of its queue sent before it is past.
void PageInputOrder::take_fence(InputQueue queue)
{
    m_order.fence_seen(queue);
    m_sightings.fence_seen(now());
    write_state_log("page-fence", queue);
    release_soon();
}

void PageInputOrder::send_fence(InputQueue queue)
{
    if (m_view == nullptr || !m_sightings.telling())
        return;
    bool sent = queue == InputQueue::pointer
        ? m_last_pointer && send_pointer_fence(GTK_WIDGET(m_view), m_last_pointer.get())
        : send_key_fence(GTK_WIDGET(m_view));
    if (!sent) {
        // No fence can follow them (the view is not shown, or took no
        // pointer event of its own): what was sent is waited for no more
        // rather than for ever.
        m_order.page_took_everything(queue);
        write_state_log("no-fence", queue);
        release_soon();
        return;
    }
    m_order.fence_sent(queue);
    m_sightings.start_waiting(now());
    write_state_log("fence", queue);
}

// A fence at once behind the presses the first held event waits for.
void PageInputOrder::send_wanted_fence()
{
    if (auto queue = m_order.fence_wanted())
        send_fence(*queue);
}

gboolean PageInputOrder::on_presses_paused(gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    self->m_pause_source = 0;
    if (self->m_order.unfenced(InputQueue::keys))
        self->send_fence(InputQueue::keys);
    // A click is fenced only once its button is up: a button still down may
    // be a menu's (the right-click menu takes the release) or a drag's. The
    // release starts the pause again.
    if (self->m_order.unfenced(InputQueue::pointer) && self->m_last_pointer
        && !button_held_after(self->m_last_pointer.get()))
        self->send_fence(InputQueue::pointer);
    return G_SOURCE_REMOVE;
}

// A load that commits replaces the document: the new one waits for none of
// the presses sent to the old one, and until it says hello nothing it is
// sent is counted. A load that never commits (a download, a refused or
// stopped navigation) leaves the old document telling.
void PageInputOrder::on_load_changed(WebKitWebView*, WebKitLoadEvent load, gpointer data)
{
    if (load == WEBKIT_LOAD_COMMITTED)
        static_cast<PageInputOrder*>(data)->page_cannot_tell(false);
}

// The page's process took every fence on its way with it.
void PageInputOrder::on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    static_cast<PageInputOrder*>(data)->page_cannot_tell(true);
}

void PageInputOrder::page_cannot_tell(bool process_gone)
{
    m_sightings.end();
    if (process_gone)
        m_order.forget_unseen();
    else
        m_order.document_replaced();
    write_state_log(process_gone ? "page-gone" : "page-replaced");
    release_soon();
}

// Asks the page, one question at a time and only while an event is held
// behind a fence not yet reported, whether it is free: after a pause that
// grows while its answers bring no news.
void PageInputOrder::ask_later()
{
    if (m_sightings.asking() || m_ask_source != 0 || m_view == nullptr || !m_order.holding()
        || (m_order.fences_unseen(InputQueue::keys) == 0 && m_order.fences_unseen(InputQueue::pointer) == 0))
        return;
    guint pause
        = std::min(longest_pause_ms, first_pause_ms << std::clamp(m_sightings.quiet_answers(), 0, 4));
    m_ask_source = g_timeout_add(pause, on_ask, this);
}

gboolean PageInputOrder::on_ask(gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    self->m_ask_source = 0;
    if (self->m_view == nullptr)
        return G_SOURCE_REMOVE;
    self->m_sightings.asked();
    webkit_web_view_evaluate_javascript(
        self->m_view, question, -1, script_world, nullptr, self->m_cancellable, on_answer, self);
    return G_SOURCE_REMOVE;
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
    static_cast<PageInputOrder*>(data)->take_answer(answer.get());
}

// An answer whose counts grew shows the page taking what it was sent, and
// keeps the window waiting on it; a page that cannot answer (its script
// failed, the document is changing) counts as one that answered without
// news. A page judged never to tell is waited for no more.
void PageInputOrder::take_answer(JSCValue* answer)
{
    GCharPtr text(answer != nullptr && jsc_value_is_string(answer) ? jsc_value_to_string(answer) : nullptr);
    if (auto tally = read_page_tally(text ? text.get() : ""))
        (void)m_sightings.answer(tally->document, tally->seen, now());
    else
        m_sightings.unreadable_answer();
    if (m_sightings.stalled(now())) {
        m_order.forget_unseen();
        write_state_log("page-stalled");
    }
    write_state_log("page-answer");
    release_soon();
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
    self->send_wanted_fence();
    self->ask_later();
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

void PageInputOrder::write_state_log(const char* event, std::optional<InputQueue> queue)
{
    if (m_log == nullptr)
        return;
    nlohmann::json line { { "event", event },
        { "unseen_keys", m_order.waiting_for(InputQueue::keys) ? 1 : 0 },
        { "unseen_pointer", m_order.waiting_for(InputQueue::pointer) ? 1 : 0 } };
    if (queue)
        line["queue"] = queue_name(*queue);
    write_log_line(line);
}

void PageInputOrder::write_log_line(const nlohmann::json& line)
{
    std::string text = line.dump() + "\n";
    std::fputs(text.c_str(), m_log);
    std::fflush(m_log);
}

} // namespace quv::desktop::linux_host
