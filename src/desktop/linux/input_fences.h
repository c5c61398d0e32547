#pragma once

// The fences of input_order.h as the window makes them and the page knows
// them. A fence is an event no person makes, handed straight to the web
// view (past GDK's handler and GTK's window) so that WebKit queues it
// behind everything sent before it:
// - in the key queue, the release of a key that types a character of
//   Unicode's private use area, with Control, Shift, Alt and Meta held;
// - in the pointer queue, a move to where the pointer already is with the
//   same four modifiers held (WebKit reckons a move's movement from the
//   last move it saw, which need not be where the last press was, so the
//   marks alone tell a fence).
// The page's script of ours (page_input_order.cpp) knows them by these
// marks, tells the window of each, and stops them before any listener of
// the page's own sees them. A move has no default action, nor does the
// release of a key; WebKit takes the pointer to the point it already had.

#include <gtk/gtk.h>

#include "desktop/linux/input_order.h"

namespace quv::desktop::linux_host {

// The marks that script reads, as a JavaScript expression over an
// event `e` (the key's check aside).
inline constexpr const char* fence_marks_script = "e.ctrlKey && e.shiftKey && e.altKey && e.metaKey";
// The character the key fence types, as the page reads it in `e.key`.
inline constexpr const char* key_fence_character_script = "\"\\uF8FF\"";

// Hands a key fence to `view`; false when it could not (the view is not
// shown).
bool send_key_fence(GtkWidget* view);

// Whether a button is still down once `last`, the last pointer event the
// view took, has acted.
bool button_held_after(const GdkEvent* last);

// Hands a pointer fence to `view`, at the point of `last`: the last pointer
// event the view took (a move, a press or a release), whose position and
// buttons the fence keeps; false when it could not.
bool send_pointer_fence(GtkWidget* view, const GdkEvent* last);

} // namespace quv::desktop::linux_host
