#include "desktop/linux/page_input_order.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/input_fences.h"

namespace quv::desktop::linux_host {
namespace {

// The script world of our own script: the page's scripts can neither see
// what it tells nor post to its handler.
constexpr const char* script_world = "quv-input-order";
constexpr const char* message_handler = "quvInput";

// Run in every frame before the page's own scripts, so its listeners come
// first: a fence never reaches the page's listeners. A fence counts only when
// WebKit made it (a script cannot dispatch a trusted event). Only the top
// document says hello.
std::string fence_script()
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
  addEventListener("pointermove", (e) => {
    if (!marked(e)) return;
    e.stopImmediatePropagation();
    host.postMessage("pointer");
  }, true);
  addEventListener("mousemove", (e) => { if (marked(e)) e.stopImmediatePropagation(); }, true);
  if (window === window.top) host.postMessage("hello");
})();)";
}

// Any answer will do: that it comes at all is what it tells. It comes once
// the page has drawn a frame since the question: WebKit may keep a pointer
// move from the page until it draws, and sends the next pointer event only
// once the page took the move, so an answer given at once would not show
// the move taken.
constexpr const char* question_script
    = "await new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn))); return 0;";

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

// The view's signals of the events it takes into its queues: WebKit tells
// the page of the pointer entering or leaving as a move.
constexpr std::array<const char*, 7> view_event_signals { "key-press-event", "key-release-event",
    "button-press-event", "button-release-event", "motion-notify-event", "enter-notify-event", "leave-notify-event" };

std::vector<GtkWidget*> children_of(GtkContainer* container)
{
    std::vector<GtkWidget*> children;
    gtk_container_forall(
        container, [](GtkWidget* child, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(child); },
        &children);
    return children;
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
    std::string script = fence_script();
    WebKitUserScript* watching
        = webkit_user_script_new_for_world(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, script_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, watching);
    webkit_user_script_unref(watching);
    m_load_handler = g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    m_process_gone_handler
        = g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(on_process_gone), this);
    for (const char* signal : view_event_signals)
        m_view_event_handlers.push_back(g_signal_connect(m_view, signal, G_CALLBACK(on_view_event), this));
    // Before WebKit's own handler, which shows the dialog in the view.
    m_dialog_handler = g_signal_connect(m_view, "script-dialog", G_CALLBACK(on_script_dialog), this);
    m_child_removed_handler = g_signal_connect(m_view, "remove", G_CALLBACK(on_view_child_removed), this);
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
        for (gulong handler : { m_load_handler, m_process_gone_handler, m_dialog_handler, m_child_removed_handler })
            g_signal_handler_disconnect(m_view, handler);
        for (gulong handler : m_view_event_handlers)
            g_signal_handler_disconnect(m_view, handler);
        g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    }
    for (guint source : { m_release_source, m_ask_source, m_pause_source })
        if (source != 0)
            g_source_remove(source);
    stop_waiting_for_paint();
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

// Hands the event to GTK, and tells the rule where it landed: whether it
// counts as a press sent to the page is the rule's to say.
void PageInputOrder::hand_over(GdkEvent* event, InputArrival arrival, Handing handing)
{
    m_handing = event;
    m_view_took_it = false;
    gtk_main_do_event(event);
    m_handing = nullptr;
    if (arrival.queue == InputQueue::pointer)
        remember_pointer(event);
    Landed landed = !m_view_took_it ? Landed::elsewhere
        : m_sightings.telling()     ? Landed::in_a_telling_view
                                    : Landed::in_a_silent_view;
    bool counted = m_order.went_on(arrival, landed);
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

// Every event the view takes joins its queue, whoever made it: one the
// person made, a fence, one GTK made as a grab began or ended, one the
// driver typed. Those WebKit keeps from the page only make the window prove
// more than it needs.
gboolean PageInputOrder::on_view_event(GtkWidget*, GdkEvent* event, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    GdkEventType type = event->any.type;
    bool keys = type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE;
    self->m_order.entered(keys ? InputQueue::keys : InputQueue::pointer);
    if (self->m_handing != nullptr && self->m_handing->any.type == type)
        self->m_view_took_it = true;
    return FALSE;
}

void PageInputOrder::on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
    std::string_view message = text ? text.get() : "";
    // A page blocked in a dialog says nothing: one that speaks has closed it.
    self->dialog_closed();
    if (auto fenced = fence_queue_named(message)) {
        self->take_fence(*fenced);
        return;
    }
    if (message == "hello") {
        if (self->m_keys_handed < self->m_hello_after_keys)
            self->m_held_hello = true;
        else
            self->take_hello();
    }
}

void PageInputOrder::key_press_handed()
{
    ++m_keys_handed;
    if (m_held_hello && m_keys_handed >= m_hello_after_keys) {
        m_held_hello = false;
        take_hello();
    }
}

void PageInputOrder::take_hello()
{
    m_sightings.hello();
    write_state_log("page-hello");
}

// The page took a fence: everything of its queue sent before it is past.
void PageInputOrder::take_fence(InputQueue queue)
{
    m_order.fence_seen(queue);
    write_state_log("page-fence", queue);
    release_soon();
}

void PageInputOrder::send_fence(InputQueue queue)
{
    if (m_view == nullptr || !m_sightings.telling() || m_order.dialog())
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
    write_state_log("fence", queue);
    ask_later();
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
    bool button_held = self->m_last_pointer && button_held_after(self->m_last_pointer.get());
    self->write_log_line({ { "event", "presses-paused" }, { "button_held", button_held } });
    if (self->m_order.unfenced(InputQueue::keys))
        self->send_fence(InputQueue::keys);
    // A click is fenced only once its button is up: a button still down may
    // be a menu's (the right-click menu takes the release) or a drag's. The
    // release starts the pause again.
    if (self->m_order.unfenced(InputQueue::pointer) && self->m_last_pointer && !button_held)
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
    if (process_gone) {
        // A dialog of the page goes with its process.
        dialog_closed();
        m_sightings.process_gone();
        m_order.forget_everything();
    } else {
        m_sightings.document_replaced();
        m_order.document_replaced();
    }
    write_state_log(process_gone ? "page-gone" : "page-replaced");
    release_soon();
}

// The page shows a dialog of its own (WebKit's handler, after this one,
// adds it to the view): it takes nothing and answers nothing until the
// dialog closes. Keys and clicks go to the dialog meanwhile; what was held
// before it waits for the page as it did.
gboolean PageInputOrder::on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    if (self->m_view == nullptr)
        return FALSE;
    self->m_children_before_dialog = children_of(GTK_CONTAINER(self->m_view));
    self->m_order.dialog_shown(true);
    self->write_state_log("page-dialog");
    self->log_dialog_once_drawn();
    return FALSE;
}

// Where the dialog's focused button is, once it is drawn, in the window's
// own coordinates: a test clicks it as a person would.
void PageInputOrder::log_dialog_once_drawn()
{
    GdkWindow* window = m_window != nullptr ? gtk_widget_get_window(GTK_WIDGET(m_window)) : nullptr;
    if (m_log == nullptr || window == nullptr || m_paint_handler != 0)
        return;
    m_frame_clock.reset(GDK_FRAME_CLOCK(g_object_ref(gdk_window_get_frame_clock(window))));
    m_paint_handler = g_signal_connect(m_frame_clock.get(), "after-paint", G_CALLBACK(on_painted), this);
}

void PageInputOrder::stop_waiting_for_paint()
{
    if (m_paint_handler != 0)
        g_signal_handler_disconnect(m_frame_clock.get(), std::exchange(m_paint_handler, 0));
    m_frame_clock.reset();
}

void PageInputOrder::on_painted(GdkFrameClock*, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    // The dialog takes the focus for its button as it shows.
    GtkWidget* focus = self->m_window != nullptr ? gtk_window_get_focus(self->m_window) : nullptr;
    gint x = 0;
    gint y = 0;
    if (focus == nullptr || self->m_view == nullptr || !gtk_widget_is_ancestor(focus, GTK_WIDGET(self->m_view))
        || !gtk_widget_get_mapped(focus)
        || !gtk_widget_translate_coordinates(focus, GTK_WIDGET(self->m_window), gtk_widget_get_allocated_width(focus) / 2,
            gtk_widget_get_allocated_height(focus) / 2, &x, &y))
        return;
    self->stop_waiting_for_paint();
    self->write_log_line({ { "event", "page-dialog-drawn" }, { "focus_x", x }, { "focus_y", y } });
}

// The view lost a child: when it is the dialog, the page runs again.
void PageInputOrder::on_view_child_removed(GtkContainer*, GtkWidget* child, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    const auto& before = self->m_children_before_dialog;
    if (std::find(before.begin(), before.end(), child) == before.end())
        self->dialog_closed();
}

void PageInputOrder::dialog_closed()
{
    if (!m_order.dialog())
        return;
    m_order.dialog_shown(false);
    m_children_before_dialog.clear();
    stop_waiting_for_paint();
    write_state_log("page-dialog-closed");
    release_soon();
}

// Asks the page, one question at a time, while an event is held for it or a
// fence on its way goes unreported (page_sightings.h): a fence WebKit
// dropped, or one a frame without scripts took, is passed before the next
// key or click needs it, and what a frame without scripts was sent is proven
// as it goes rather than all at once behind a click.
void PageInputOrder::ask_later()
{
    if (m_ask_source != 0 || m_view == nullptr)
        return;
    if (auto pause = pause_before_asking())
        m_ask_source = g_timeout_add(static_cast<guint>(pause->count()), on_ask, this);
}

// The pause before the next question, given what waits on the page.
std::optional<std::chrono::milliseconds> PageInputOrder::pause_before_asking()
{
    return m_sightings.pause_before_asking(m_order.holding(), m_order.fence_unseen(), m_order.dialog());
}

// What a question needs to its answer: the object that asked, while it lives.
struct PageInputOrder::Question {
    PageInputOrder* asker;
    unsigned process;
    PageQuestion question;
};

gboolean PageInputOrder::on_ask(gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    self->m_ask_source = 0;
    // The state may have changed since the question was planned.
    if (self->m_view == nullptr || !self->pause_before_asking())
        return G_SOURCE_REMOVE;
    auto* question = new Question { self, self->m_sightings.asked(), self->m_order.asked() };
    webkit_web_view_call_async_javascript_function(
        self->m_view, question_script, -1, nullptr, script_world, nullptr, self->m_cancellable, on_answer, question);
    return G_SOURCE_REMOVE;
}

void PageInputOrder::on_answer(GObject* view, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Question> question(static_cast<Question*>(data));
    GError* error = nullptr;
    GObjectPtr<JSCValue> answer(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
    bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error != nullptr)
        g_error_free(error);
    // Cancelled only when the asker is gone.
    if (cancelled)
        return;
    question->asker->take_answer(question->process, question->question);
}

// Any answer, a failed script's too, comes from the page once it has taken
// what it was sent before the question.
void PageInputOrder::take_answer(unsigned process, PageQuestion question)
{
    if (!m_sightings.answered(process))
        return;
    dialog_closed();
    m_order.answered(question);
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
    nlohmann::json line { { "event", event }, { "unseen_keys", m_order.unsettled(InputQueue::keys) ? 1 : 0 },
        { "unseen_pointer", m_order.unsettled(InputQueue::pointer) ? 1 : 0 } };
    if (queue)
        line["queue"] = queue_name(*queue);
    write_log_line(line);
}

void PageInputOrder::write_log_line(const nlohmann::json& line)
{
    if (m_log == nullptr)
        return;
    std::string text = line.dump() + "\n";
    std::fputs(text.c_str(), m_log);
    std::fflush(m_log);
}

} // namespace quv::desktop::linux_host
