#pragma once

#include <gtk/gtk.h>

#include "dispatch/dispatcher.h"
#include "shell/startup/window_fit.h"

namespace quv::desktop::linux_host {

// Fills the work area, or gives the window back the frame it had before.
void toggle_maximize(GtkWindow* window, shell::SavedFrame& saved);

// Binds `window_toggle_maximize` to the window "main".
Status bind_window_commands(dispatch::Dispatcher& dispatcher, GtkWindow* window, shell::SavedFrame& saved);

} // namespace quv::desktop::linux_host
