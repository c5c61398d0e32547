// Owns "org.freedesktop.secrets" on the session bus of DBUS_SESSION_BUS_ADDRESS
// and drops every call addressed to it unanswered, as a hung keyring daemon
// (or one waiting on its unlock prompt) does. Prints "ready" once the name is
// its own and "dropped <member>" for every call it leaves unanswered, so that
// a test knows a caller is waiting on it; runs until it is ended, and exits 1
// when the name cannot be had.

#include <cstdio>
#include <cstdlib>

#include <gio/gio.h>

namespace {

// Runs on GDBus's own thread; the lines go out whole, one write each.
GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer)
{
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        const char* member = g_dbus_message_get_member(message);
        std::printf("dropped %s\n", member ? member : "?");
        std::fflush(stdout);
        g_object_unref(message);
        return nullptr;
    }
    return message;
}

} // namespace

int main()
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error->message);
        return 1;
    }
    g_dbus_connection_add_filter(bus, drop_calls, nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_bus_own_name_on_connection(
        bus, "org.freedesktop.secrets", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        +[](GDBusConnection*, const gchar*, gpointer) {
            std::printf("ready\n");
            std::fflush(stdout);
        },
        +[](GDBusConnection*, const gchar*, gpointer) { std::exit(1); }, nullptr, nullptr);
    g_main_loop_run(loop);
    return 0;
}
