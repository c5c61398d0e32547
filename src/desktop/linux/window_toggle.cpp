/*
 * Switches a window between filling its monitor's work area and the frame it had before, and binds
 * that switch to a page command. The caller's SavedFrame carries the earlier frame from one toggle
 * to the next.
 */
#include "desktop/linux/window_toggle.h"

#include "desktop/linux/window_geometry.h"

namespace quv::desktop::linux_host {
namespace {

void fill_work_area(GtkWindow* window, shell::SavedFrame& saved)
{
    auto work = window_work_area(window);
    if (!work)
        return;
    // The frame has to be read before the move and resize below replace it.
    if (auto frame = window_frame(window))
        saved.remember(*frame, *work);
    gtk_window_move(window, work->x, work->y);
    gtk_window_resize(window, static_cast<gint>(work->width), static_cast<gint>(work->height));
}

} // namespace

void toggle_maximize(GtkWindow* window, shell::SavedFrame& saved)
{
    if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
        fill_work_area(window, saved);
        return;
    }
    auto work = window_work_area(window);
    auto frame = window_frame(window);
    // The comparison is exact: a window one pixel narrower than the work area is filled again, not
    // restored.
    if (work && frame && *frame == *work && saved.holds()) {
        shell::Rect restored = *saved.take();
        gtk_window_resize(window, static_cast<gint>(restored.width), static_cast<gint>(restored.height));
        gtk_window_move(window, restored.x, restored.y);
        // A frame saved on another monitor, or too large for this one, comes back inside it.
        fit_window(window, shell::Placement::keep);
        return;
    }
    fill_work_area(window, saved);
}

Status bind_window_commands(dispatch::Dispatcher& dispatcher, GtkWindow* window, shell::SavedFrame& saved)
{
    // The handler keeps the window pointer and a reference to the saved frame, so both must
    // outlive the binding.
    return dispatcher.bind(
        "window_toggle_maximize", [window, &saved](const dispatch::Arguments&, dispatch::CommandContext&) {
            toggle_maximize(window, saved);
            return dispatch::Answer::success(nullptr);
        });
}

} // namespace quv::desktop::linux_host
