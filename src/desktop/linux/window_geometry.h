#pragma once

#include <optional>

#include <gtk/gtk.h>

#include "shell/startup/window_fit.h"

namespace quv::desktop::linux_host {

// The work area of the monitor the window is on: the first whose work area
// holds the window's centre, else the window's own monitor, else the primary.
std::optional<shell::Rect> window_work_area(GtkWindow* window);

std::optional<shell::Rect> window_frame(GtkWindow* window);

// Shrinks the window to fit the work area of its monitor and places it
// there as `placement` says.
void fit_window(GtkWindow* window, shell::Placement placement);

// The same within `work`, the work area of another window's monitor.
void fit_window_to(GtkWindow* window, shell::Rect work, shell::Placement placement);

} // namespace quv::desktop::linux_host
