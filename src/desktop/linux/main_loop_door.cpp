/*
 * Tells whether the caller owns GLib's default main context, and queues work onto that context.
 */
#include "desktop/linux/main_loop_door.h"

#include <glib.h>

namespace quv::desktop::linux_host {

bool on_main_thread()
{
    return g_main_context_is_owner(g_main_context_default()) != FALSE;
}

void post_to_main(std::function<void()> work)
{
    using Work = std::function<void()>;
    // GLib calls the last function whenever the source is removed, run or not, so the heap copy is
    // freed once.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Work*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
}

} // namespace quv::desktop::linux_host
