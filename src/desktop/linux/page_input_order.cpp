#include "desktop/linux/page_input_order.h"

#include <string_view>

#include "desktop/linux/gobject_ptr.h"

namespace quv::desktop::linux_host {
namespace {

constexpr const char* sighting_handler = "quvInput";

// Run before the page's own scripts, so its listeners come first: whatever
// the page does with an event, it is told. A press tells once, whether the
// page gets its pointerdown (the first button pressed), its mousedown (any
// other button), or both.
constexpr const char* sighting_script = R"((() => {
  const tell = window.webkit.messageHandlers.quvInput;
  let pointerPress = -1;
  addEventListener("keydown", () => tell.postMessage("keys"), true);
  addEventListener("pointerdown", (event) => {
    pointerPress = event.timeStamp;
    tell.postMessage("pointer");
  }, true);
  addEventListener("mousedown", (event) => {
    if (event.timeStamp !== pointerPress) tell.postMessage("pointer");
  }, true);
})();)";

// A page that tells nothing for this long is busy past reason or missed an
// event: what is held goes on unordered rather than wait longer.
constexpr guint page_silence_ms = 2500;

// GTK's own handling, which GDK calls when nothing stands between.
void hand_to_gtk(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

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

} // namespace

PageInputOrder::PageInputOrder(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content)
    : m_window(window)
    , m_view(view)
    , m_content(content)
{
    // The window may be destroyed before this: it then orders nothing.
    g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    webkit_user_content_manager_register_script_message_handler(m_content, sighting_handler);
    m_sighting_handler = g_signal_connect(m_content, "script-message-received::quvInput", G_CALLBACK(on_sighting), this);
    WebKitUserScript* telling = webkit_user_script_new(sighting_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, telling);
    webkit_user_script_unref(telling);
    gdk_event_handler_set(on_event, this, nullptr);
}

PageInputOrder::~PageInputOrder()
{
    gdk_event_handler_set(hand_to_gtk, nullptr, nullptr);
    if (m_window != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    if (m_view != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    if (m_release_source != 0)
        g_source_remove(m_release_source);
    if (m_silence_source != 0)
        g_source_remove(m_silence_source);
    if (g_signal_handler_is_connected(m_content, m_sighting_handler))
        g_signal_handler_disconnect(m_content, m_sighting_handler);
    webkit_user_content_manager_unregister_script_message_handler(m_content, sighting_handler);
}

// Which queue of the page an event joins; none for what is not input (a
// redraw, a resize, the window's focus), which is never held.
std::optional<InputArrival> PageInputOrder::arrival_of(const GdkEvent* event) const
{
    if (m_window == nullptr || m_view == nullptr)
        return std::nullopt;
    GdkEventType type = event->any.type;
    if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE) {
        // A key goes to the view only while the view has the window's focus.
        bool to_view = gtk_window_get_focus(m_window) == GTK_WIDGET(m_view) && event->any.window != nullptr
            && gdk_window_get_toplevel(event->any.window) == gtk_widget_get_window(GTK_WIDGET(m_window));
        return InputArrival { InputQueue::keys, to_view && type == GDK_KEY_PRESS };
    }
    if (!is_pointer_event(type))
        return std::nullopt;
    // A press of the first three buttons on the view makes a press in the
    // page; the second and third presses of a double or triple click come
    // as plain presses too, so their own kinds are not awaited.
    bool page_press = type == GDK_BUTTON_PRESS && event->button.button >= 1 && event->button.button <= 3
        && event->any.window == gtk_widget_get_window(GTK_WIDGET(m_view));
    return InputArrival { InputQueue::pointer, page_press };
}

void PageInputOrder::on_event(GdkEvent* event, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    auto arrival = self->arrival_of(event);
    if (!arrival || self->m_order.pass(*arrival)) {
        gtk_main_do_event(event);
        return;
    }
    self->m_order.hold(GdkEventPtr(gdk_event_copy(event)), *arrival);
    if (self->m_silence_source == 0)
        self->watch_for_silence();
}

void PageInputOrder::on_sighting(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
    std::string_view queue = text ? text.get() : "";
    if (queue != "keys" && queue != "pointer")
        return;
    self->m_order.seen(queue == "keys" ? InputQueue::keys : InputQueue::pointer);
    if (self->m_order.holding()) {
        self->watch_for_silence();
        self->release_soon();
    }
}

// Held events go to GTK from the main loop's own turn for events, not from
// within the page's message: a new event that GDK reads meanwhile joins the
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
    return G_SOURCE_REMOVE;
}

void PageInputOrder::release()
{
    while (auto event = m_order.next())
        gtk_main_do_event(event->get());
    if (!m_order.holding() && m_silence_source != 0) {
        g_source_remove(m_silence_source);
        m_silence_source = 0;
    }
}

void PageInputOrder::watch_for_silence()
{
    if (m_silence_source != 0)
        g_source_remove(m_silence_source);
    m_silence_source = g_timeout_add(page_silence_ms, on_silence, this);
}

gboolean PageInputOrder::on_silence(gpointer data)
{
    auto* self = static_cast<PageInputOrder*>(data);
    self->m_silence_source = 0;
    for (GdkEventPtr& event : self->m_order.give_up())
        gtk_main_do_event(event.get());
    return G_SOURCE_REMOVE;
}

} // namespace quv::desktop::linux_host
