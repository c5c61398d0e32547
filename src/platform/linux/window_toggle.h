#pragma once

#include <gtk/gtk.h>

#include "shell/dispatch/dispatcher.h"
#include "shell/startup/window_fit.h"

namespace quv::platform::linux_host {

// Fills the work area, or gives the window back the frame it had before.
void toggle_maximize(GtkWindow* window, shell::SavedFrame& saved);

// Binds `window_toggle_maximize` to the window "main".
Status bind_window_commands(shell::Dispatcher& dispatcher, GtkWindow* window, shell::SavedFrame& saved);

} // namespace quv::platform::linux_host
