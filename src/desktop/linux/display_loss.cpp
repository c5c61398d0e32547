#include "desktop/linux/display_loss.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include "util/http/quit.h"

namespace quv::desktop::linux_host {
namespace {

// Long enough for a file write, short enough for a session that is ending.
constexpr auto shut_down_limit = std::chrono::seconds(5);

std::function<void()>& shut_down_on_loss()
{
    static auto* shut_down = new std::function<void()>;
    return *shut_down;
}

int on_display_lost(Display*)
{
    // Xlib calls this on the main thread; a second loss met while shutting
    // down ends at once.
    static bool ending = false;
    if (!std::exchange(ending, true)) {
        std::fprintf(stderr, "QUV skills lost its display and is closing.\n");
        util::http::quit_all_transfers();
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        std::thread worker([done] {
            shut_down_on_loss()();
            done->set_value();
        });
        // A shutdown that overruns its bound is not waited for: _exit below
        // ends the process with the worker still running, never detached.
        if (finished.wait_for(shut_down_limit) == std::future_status::ready)
            worker.join();
        else
            ::_exit(1);
    }
    ::_exit(1);
}

} // namespace

void end_orderly_when_display_is_lost(std::function<void()> shut_down)
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return;
    shut_down_on_loss() = std::move(shut_down);
    XSetIOErrorHandler(&on_display_lost);
}

} // namespace quv::desktop::linux_host
