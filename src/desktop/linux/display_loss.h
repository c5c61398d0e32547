#pragma once

// When the X display goes away (the X server ends, the session closes) Xlib
// lets no program return to its main loop: GTK's own handler ends the
// process on the spot, cutting any file write under way. This handler takes
// as much of the orderly way out as can run without a main loop instead:
// transfers are cut, `shut_down` (the commands, then the background work)
// gets a few seconds, so that a write under way finishes, and then the
// process ends.

#include <functional>

namespace quv::desktop::linux_host {

// Installs the handler for the default display when it is an X display; a
// second call replaces `shut_down`. Call on the main thread after GTK is up.
void end_orderly_when_display_is_lost(std::function<void()> shut_down);

} // namespace quv::desktop::linux_host
