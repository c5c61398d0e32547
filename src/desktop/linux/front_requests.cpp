/*
 * Lets a second process ask the first to show its window, over a local socket whose name both
 * derive from the state folder. FrontRequests::listen() serves requests on the main loop, and
 * on_incoming() raises the window, then writes a fixed answer. ask_running_instance_to_show()
 * blocks its caller and succeeds only on exactly that answer.
 */
#include "desktop/linux/front_requests.h"

#include <array>
#include <string_view>

#include <unistd.h>

#include <fmt/format.h>

#include "desktop/linux/gobject_ptr.h"

namespace quv::desktop::linux_host {
namespace {

constexpr std::string_view shown_answer = "shown\n";
// A running instance answers from its main loop at once; one that does not
// within this time is treated as absent.
constexpr guint answer_timeout_seconds = 3;

// Credentials that cannot be read count as another user: a missing object or an id of -1 gives
// false.
bool peer_is_this_user(GSocketConnection* connection)
{
    GObjectPtr<GCredentials> credentials(
        g_socket_get_credentials(g_socket_connection_get_socket(connection), nullptr));
    if (!credentials)
        return false;
    uid_t peer = g_credentials_get_unix_user(credentials.get(), nullptr);
    return peer != static_cast<uid_t>(-1) && peer == ::getuid();
}

// Frees the error it is given, so the caller must not use its pointer afterwards.
std::string error_text(GError* error)
{
    std::string text = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

} // namespace

std::string front_request_socket(const std::filesystem::path& state_folder)
{
    // The prefix is 22 bytes and the digest 64 hex digits, so a name is 86 bytes for any folder.
    // The path is hashed as written; another spelling of the same folder gives another name.
    GCharPtr digest(g_compute_checksum_for_string(G_CHECKSUM_SHA256, state_folder.c_str(), -1));
    return "com.quvskills.desktop/" + std::string(digest.get());
}

namespace {

GObjectPtr<GSocketAddress> abstract_address(const std::string& name)
{
    return GObjectPtr<GSocketAddress>(g_unix_socket_address_new_with_type(
        name.data(), static_cast<gint>(name.size()), G_UNIX_SOCKET_ADDRESS_ABSTRACT));
}

} // namespace

Result<std::unique_ptr<FrontRequests>> FrontRequests::listen(
    const std::string& socket, std::function<void()> bring_to_front)
{
    std::unique_ptr<FrontRequests> requests(new FrontRequests(std::move(bring_to_front)));
    auto address = abstract_address(socket);
    requests->m_service = g_socket_service_new();
    GError* error = nullptr;
    // Fails when the name is already taken. Returning drops the half-built object, whose
    // destructor releases the service.
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(requests->m_service), address.get(),
            G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error))
        return fail(fmt::format("{}: {}", socket, error_text(error)));
    // The object stays at one heap address when its unique_ptr moves, so the plain pointer remains
    // valid until the destructor disconnects it.
    g_signal_connect(requests->m_service, "incoming", G_CALLBACK(on_incoming), requests.get());
    g_socket_service_start(requests->m_service);
    return requests;
}

FrontRequests::~FrontRequests()
{
    if (m_service == nullptr)
        return;
    g_signal_handlers_disconnect_by_data(m_service, this);
    g_socket_service_stop(m_service);
    g_socket_listener_close(G_SOCKET_LISTENER(m_service));
    g_object_unref(m_service);
}

gboolean FrontRequests::on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self)
{
    if (!peer_is_this_user(connection))
        return TRUE;
    // Raised before answering, because the answer states that it has happened.
    static_cast<FrontRequests*>(self)->m_bring_to_front();
    GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    g_output_stream_write_all(output, shown_answer.data(), shown_answer.size(), nullptr, nullptr, nullptr);
    return TRUE;
}

bool ask_running_instance_to_show(const std::string& socket)
{
    auto address = abstract_address(socket);
    GObjectPtr<GSocketClient> client(g_socket_client_new());
    g_socket_client_set_timeout(client.get(), answer_timeout_seconds);
    GObjectPtr<GSocketConnection> connection(
        g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address.get()), nullptr, nullptr));
    if (!connection || !peer_is_this_user(connection.get()))
        return false;
    // The answer is 6 bytes and the buffer 16, so the read ends when the other side closes the
    // connection. Anything longer fails the comparison too.
    std::array<char, 16> answer {};
    gsize read = 0;
    GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(connection.get()));
    if (!g_input_stream_read_all(input, answer.data(), answer.size(), &read, nullptr, nullptr))
        return false;
    return std::string_view(answer.data(), read) == shown_answer;
}

} // namespace quv::desktop::linux_host
