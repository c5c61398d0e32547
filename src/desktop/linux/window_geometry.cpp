/*
 * Measures a window and the work area of its monitor, then applies the size and position that
 * shell::fit_to_work_area() works out from the two. A measurement that can't be had comes back as
 * nullopt, and the fitting functions then leave the window as it is.
 */
#include "desktop/linux/window_geometry.h"

#include <vector>

namespace quv::desktop::linux_host {
namespace {

shell::Rect work_area_of(GdkMonitor* monitor)
{
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return { area.x, area.y, static_cast<std::uint32_t>(area.width), static_cast<std::uint32_t>(area.height) };
}

} // namespace

std::optional<shell::Rect> window_frame(GtkWindow* window)
{
    gint x = 0;
    gint y = 0;
    gint width = 0;
    gint height = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_get_size(window, &width, &height);
    // The sizes become unsigned below, where a negative one would wrap to a huge number.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return shell::Rect { x, y, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height) };
}

std::optional<shell::Rect> window_work_area(GtkWindow* window)
{
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (display == nullptr)
        return std::nullopt;
    if (auto frame = window_frame(window)) {
        std::vector<shell::Rect> areas;
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
            areas.push_back(work_area_of(gdk_display_get_monitor(display, i)));
        // The areas were added in monitor order and the index points into that same list.
        if (auto index = shell::monitor_holding_centre(*frame, areas))
            return areas[*index];
        // A widget has no GdkWindow until it is realized, so this step can come up empty and the
        // primary monitor is tried next.
        if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window)))
            if (GdkMonitor* current = gdk_display_get_monitor_at_window(display, surface))
                return work_area_of(current);
    }
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display))
        return work_area_of(primary);
    if (gdk_display_get_n_monitors(display) > 0)
        return work_area_of(gdk_display_get_monitor(display, 0));
    return std::nullopt;
}

void fit_window(GtkWindow* window, shell::Placement placement)
{
    if (auto work = window_work_area(window))
        fit_window_to(window, *work, placement);
}

void fit_window_to(GtkWindow* window, shell::Rect work, shell::Placement placement)
{
    auto frame = window_frame(window);
    if (!frame)
        return;
    shell::Fit fit = shell::fit_to_work_area(*frame, work, placement);
    // Size and position are applied independently, so a window that only needs moving keeps its
    // size.
    if (fit.resize)
        gtk_window_resize(window, static_cast<gint>(fit.resize->first), static_cast<gint>(fit.resize->second));
    if (fit.move)
        gtk_window_move(window, fit.move->first, fit.move->second);
}

} // namespace quv::desktop::linux_host
