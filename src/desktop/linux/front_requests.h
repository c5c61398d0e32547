#pragma once

// A second start of the application brings the running instance's window to
// the front instead of showing nothing. The instance holding the lock
// listens on a Unix socket beside the lock file; a second start connects,
// and the running instance answers "shown" once its window is in front.
// Both ends check that the other runs as the same user.

#include <filesystem>
#include <functional>
#include <memory>

#include <gio/gio.h>

#include "util/result/result.h"

namespace quv::desktop::linux_host {

// The socket's place, beside the single-instance lock in the state folder.
std::filesystem::path front_request_socket(const std::filesystem::path& state_folder);

class FrontRequests {
public:
    // Listens on `socket` on the main loop; `bring_to_front` runs there for
    // every request of the same user. Call only while holding the instance
    // lock: a socket file left by an instance that died is replaced.
    static Result<std::unique_ptr<FrontRequests>> listen(
        const std::filesystem::path& socket, std::function<void()> bring_to_front);
    ~FrontRequests();
    FrontRequests(const FrontRequests&) = delete;
    FrontRequests& operator=(const FrontRequests&) = delete;

private:
    FrontRequests(std::filesystem::path socket, std::function<void()> bring_to_front)
        : m_socket(std::move(socket))
        , m_bring_to_front(std::move(bring_to_front))
    {
    }
    static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);

    std::filesystem::path m_socket;
    std::function<void()> m_bring_to_front;
    GSocketService* m_service { nullptr };
};

// Asks the instance listening on `socket` to bring its window to the front;
// true once it answered that it did. False at once when nothing listens.
bool ask_running_instance_to_show(const std::filesystem::path& socket);

} // namespace quv::desktop::linux_host
