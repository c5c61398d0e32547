#include "e2e/screen_reader.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <gio/gio.h>

#include "support/poll.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// A session bus like a desktop's: it starts the services the system
// installs for a session when they are first asked for, the accessibility
// bus among them.
constexpr const char* bus_configuration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

constexpr const char* accessible_interface = "org.a11y.atspi.Accessible";
constexpr const char* no_object = "/org/a11y/atspi/null";
// The registry's root, whose children are the applications.
constexpr const char* registry = "org.a11y.atspi.Registry";
constexpr const char* registry_root = "/org/a11y/atspi/accessible/root";
// A widget and all it holds are drawn (the first word of its states).
constexpr guint32 showing_state = 1u << 25;
constexpr int call_limit_ms = 10000;
// Deeper than any dialog's widgets, short of a tree that loops.
constexpr int deepest = 40;

GDBusConnection* connect_to(const std::string& address)
{
    return g_dbus_connection_new_for_address_sync(address.c_str(),
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// An object on the accessibility bus: whose it is, and which.
struct Node {
    std::string owner;
    std::string path;
};

GVariant* call(GDBusConnection* bus, const Node& node, const char* interface, const char* method,
    GVariant* arguments, const char* answer)
{
    return g_dbus_connection_call_sync(bus, node.owner.c_str(), node.path.c_str(), interface, method,
        arguments, G_VARIANT_TYPE(answer), G_DBUS_CALL_FLAGS_NONE, call_limit_ms, nullptr, nullptr);
}

// The one string of an answer "(s)" or "(v)" holding a string; empty
// without an answer.
std::string only_string(GVariant* answer)
{
    if (answer == nullptr)
        return {};
    GVariant* inner = g_variant_get_child_value(answer, 0);
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* boxed = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = boxed;
    }
    std::string text
        = g_variant_is_of_type(inner, G_VARIANT_TYPE_STRING) ? g_variant_get_string(inner, nullptr) : "";
    g_variant_unref(inner);
    g_variant_unref(answer);
    return text;
}

std::vector<Node> children_of(GDBusConnection* bus, const Node& node)
{
    std::vector<Node> children;
    GVariant* answer = call(bus, node, accessible_interface, "GetChildren", nullptr, "(a(so))");
    if (answer == nullptr)
        return children;
    GVariantIter* entries = nullptr;
    g_variant_get(answer, "(a(so))", &entries);
    const char* owner = nullptr;
    const char* path = nullptr;
    while (g_variant_iter_next(entries, "(&s&o)", &owner, &path))
        if (std::string_view(path) != no_object)
            children.push_back({ owner, path });
    g_variant_iter_free(entries);
    g_variant_unref(answer);
    return children;
}

std::string name_of(GDBusConnection* bus, const Node& node)
{
    return only_string(call(bus, node, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", accessible_interface, "Name"), "(v)"));
}

std::string role_of(GDBusConnection* bus, const Node& node)
{
    return only_string(call(bus, node, accessible_interface, "GetRoleName", nullptr, "(s)"));
}

bool showing(GDBusConnection* bus, const Node& node)
{
    GVariant* answer = call(bus, node, accessible_interface, "GetState", nullptr, "(au)");
    if (answer == nullptr)
        return false;
    GVariant* states = g_variant_get_child_value(answer, 0);
    bool shown = g_variant_n_children(states) > 0;
    if (shown) {
        GVariant* first = g_variant_get_child_value(states, 0);
        shown = (g_variant_get_uint32(first) & showing_state) != 0;
        g_variant_unref(first);
    }
    g_variant_unref(states);
    g_variant_unref(answer);
    return shown;
}

// The names of the shown widgets of the role under `node`. A child served
// by another process (the web view's page) is not walked.
void collect(GDBusConnection* bus, const Node& node, const std::string& role, int depth,
    std::vector<std::string>& names)
{
    if (depth > deepest)
        return;
    for (const Node& child : children_of(bus, node)) {
        if (child.owner != node.owner || !showing(bus, child))
            continue;
        if (role_of(bus, child) == role)
            names.push_back(name_of(bus, child));
        collect(bus, child, role, depth + 1, names);
    }
}

} // namespace

struct ScreenReader::Connections {
    GDBusConnection* accessibility { nullptr };
    ~Connections()
    {
        if (accessibility != nullptr)
            g_object_unref(accessibility);
    }
};

ScreenReader::ScreenReader(const fs::path& folder)
    : m_connections(std::make_unique<Connections>())
{
    const auto socket = folder / "bus";
    std::string configuration = bus_configuration;
    configuration.replace(configuration.find("@SOCKET@"), 8, socket.string());
    std::ofstream(folder / "bus.conf") << configuration;
    m_bus = std::make_unique<ChildProcess>(std::vector<std::string> { "dbus-daemon", "--nofork",
                                               "--config-file=" + (folder / "bus.conf").string() },
        folder / "bus.log");
    m_address = "unix:path=" + socket.string();
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        m_had_address = true;
        m_previous_address = previous;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    m_ready = m_bus->started()
        && poll_until(
            [&] {
                GDBusConnection* probe = connect_to(m_address);
                if (probe == nullptr)
                    return false;
                g_object_unref(probe);
                return true;
            },
            std::chrono::seconds(10));
}

ScreenReader::~ScreenReader()
{
    m_connections.reset();
    // The accessibility bus and its registry end with the bus that started them.
    m_bus.reset();
    if (m_had_address)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_previous_address.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

std::vector<std::string> ScreenReader::shown_names(const std::string& window_prefix, const std::string& role)
{
    std::vector<std::string> names;
    if (!m_ready)
        return names;
    // The accessibility bus is started when first asked for: by the
    // application as it starts, or here.
    if (m_connections->accessibility == nullptr) {
        GDBusConnection* session = connect_to(m_address);
        if (session == nullptr)
            return names;
        std::string address = only_string(g_dbus_connection_call_sync(session, "org.a11y.Bus",
            "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
            G_DBUS_CALL_FLAGS_NONE, call_limit_ms, nullptr, nullptr));
        g_object_unref(session);
        if (address.empty() || (m_connections->accessibility = connect_to(address)) == nullptr)
            return names;
    }
    GDBusConnection* bus = m_connections->accessibility;
    for (const Node& application : children_of(bus, { registry, registry_root }))
        for (const Node& window : children_of(bus, application))
            if (name_of(bus, window).starts_with(window_prefix) && showing(bus, window))
                collect(bus, window, role, 0, names);
    return names;
}

} // namespace quv::testing
