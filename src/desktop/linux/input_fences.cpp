/*
 * Builds synthetic GDK events and hands them to the view with `gtk_widget_event`, so they take the
 * widget's own event path without going through the display. Both senders need the view's
 * GdkWindow and return false without one. The pointer fence also copies its place, time, buttons
 * and devices from the last pointer event.
 */
#include "desktop/linux/input_fences.h"

#include "desktop/linux/gdk_event_ptr.h"

namespace quv::desktop::linux_host {
namespace {

// GDK writes a Unicode character as 0x01000000 plus its code point, so this is U+F8FF and must
// stay equal to `key_fence_character_script`.
constexpr guint key_fence_keyval = 0x0100F8FF;
constexpr guint fence_modifiers = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_META_MASK;

GdkSeat* seat_of(GtkWidget* view)
{
    return gdk_display_get_default_seat(gtk_widget_get_display(view));
}

// The button mask of a pointer event's state once it has acted: a press
// holds its button, a release lets it go.
guint buttons_after(const GdkEvent* event)
{
    // GDK reports the state from just before the event, so a press lacks its own button and a
    // release still has it.
    guint state = 0;
    GdkModifierType modifiers {};
    if (gdk_event_get_state(event, &modifiers))
        state = modifiers;
    guint button = 0;
    if (!gdk_event_get_button(event, &button) || button < 1 || button > 5)
        return state;
    // Button 3 shifts by 2 and gives GDK_BUTTON3_MASK; the masks end at button 5, hence the range
    // check above.
    guint mask = GDK_BUTTON1_MASK << (button - 1);
    return event->any.type == GDK_BUTTON_RELEASE ? state & ~mask : state | mask;
}

constexpr guint button_masks
    = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

} // namespace

bool button_held_after(const GdkEvent* last)
{
    return (buttons_after(last) & button_masks) != 0;
}

bool send_key_fence(GtkWidget* view)
{
    GdkWindow* window = gtk_widget_get_window(view);
    if (window == nullptr)
        return false;
    GdkEventPtr fence(gdk_event_new(GDK_KEY_RELEASE));
    // Freeing the event drops a reference to its window, so the event needs one of its own.
    fence->key.window = GDK_WINDOW(g_object_ref(window));
    fence->key.time = GDK_CURRENT_TIME;
    fence->key.state = fence_modifiers;
    fence->key.keyval = key_fence_keyval;
    gdk_event_set_device(fence.get(), gdk_seat_get_keyboard(seat_of(view)));
    gtk_widget_event(view, fence.get());
    return true;
}

bool send_pointer_fence(GtkWidget* view, const GdkEvent* last)
{
    GdkWindow* window = gtk_widget_get_window(view);
    gdouble x_root = 0, y_root = 0;
    if (window == nullptr || !gdk_event_get_root_coords(last, &x_root, &y_root))
        return false;
    gint left = 0, top = 0;
    gdk_window_get_origin(window, &left, &top);
    GdkEventPtr fence(gdk_event_new(GDK_MOTION_NOTIFY));
    fence->motion.window = GDK_WINDOW(g_object_ref(window));
    fence->motion.time = gdk_event_get_time(last);
    // Root coordinates less the window's origin: 500 on a window starting at 420 gives 80.
    fence->motion.x = x_root - left;
    fence->motion.y = y_root - top;
    fence->motion.x_root = x_root;
    fence->motion.y_root = y_root;
    fence->motion.state = buttons_after(last) | fence_modifiers;
    GdkDevice* device = gdk_event_get_device(last);
    GdkDevice* pointer = device != nullptr ? device : gdk_seat_get_pointer(seat_of(view));
    gdk_event_set_device(fence.get(), pointer);
    GdkDevice* source = gdk_event_get_source_device(last);
    gdk_event_set_source_device(fence.get(), source != nullptr ? source : pointer);
    gtk_widget_event(view, fence.get());
    return true;
}

} // namespace quv::desktop::linux_host
