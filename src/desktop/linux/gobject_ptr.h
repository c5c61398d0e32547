#pragma once

// Owns one reference of a GObject (or any GLib type with a matching unref),
// so that every early return drops what was taken.

#include <memory>

#include <glib-object.h>

namespace quv::desktop::linux_host {

struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

} // namespace quv::desktop::linux_host
