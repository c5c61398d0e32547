#pragma once

// Owns a GdkEvent, as copied or made by GDK.

#include <memory>

#include <gtk/gtk.h>

namespace quv::desktop::linux_host {

struct GdkEventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

} // namespace quv::desktop::linux_host
