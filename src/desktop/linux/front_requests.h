#pragma once

// A second start of the application brings the running instance's window to
// the front instead of showing nothing. The instance holding the lock
// listens on an abstract Unix socket named after its state folder (no file
// to go stale, and no length limit from the folder's path); a second start
// connects, and the running instance answers "shown" once its window is in
// front. The name is open to every user, so both ends check that the other
// runs as the same user.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "util/result/result.h"

namespace quv::desktop::linux_host {

// The socket's name for the instance that keeps `state_folder`.
std::string front_request_socket(const std::filesystem::path& state_folder);

class FrontRequests {
public:
    // Listens on `socket` on the main loop; `bring_to_front` runs there for
    // every request of the same user. Called while holding the instance lock.
    static Result<std::unique_ptr<FrontRequests>> listen(
        const std::string& socket, std::function<void()> bring_to_front);
    ~FrontRequests();
    FrontRequests(const FrontRequests&) = delete;
    FrontRequests& operator=(const FrontRequests&) = delete;

private:
    explicit FrontRequests(std::function<void()> bring_to_front)
        : m_bring_to_front(std::move(bring_to_front))
    {
    }
    static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);

    std::function<void()> m_bring_to_front;
    GSocketService* m_service { nullptr };
};

// Asks the instance listening on `socket` to bring its window to the front;
// true once it answered that it did. False at once when nothing listens.
bool ask_running_instance_to_show(const std::string& socket);

} // namespace quv::desktop::linux_host
