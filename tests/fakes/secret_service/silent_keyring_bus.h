#pragma once

// A private session bus on which a Secret Service owns its name and never
// answers (`quv_silent_secret_service`), so that a test meets a hung keyring
// without reaching the user's. While it lives, DBUS_SESSION_BUS_ADDRESS names
// it, for this process and the ones it starts. Ended with the object: the
// service first, then its bus.

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/temp_folder.h"

namespace quv::fakes {

class SilentKeyringBus {
public:
    // Starts the bus and the service; `ready` says whether both came up.
    SilentKeyringBus();
    ~SilentKeyringBus();
    SilentKeyringBus(const SilentKeyringBus&) = delete;
    SilentKeyringBus& operator=(const SilentKeyringBus&) = delete;

    bool ready() const { return m_ready; }
    // The bus for DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return m_address; }
    // Waits until the service has left one more call unanswered (a caller
    // is now waiting on it); the call's member, or none when no call came
    // within a generous bound.
    std::optional<std::string> next_dropped_call();

private:
    // A child process whose output the bus reads line by line.
    struct Child {
        pid_t pid { -1 };
        int out { -1 };
        // Read but not yet taken as lines.
        std::string pending;
    };
    static Child spawn(const std::vector<std::string>& arguments);
    static void end(Child& child);
    static std::optional<std::string> next_line(Child& child);

    // Holds the bus's configuration.
    testing::TempFolder m_configuration;
    // DBUS_SESSION_BUS_ADDRESS before the bus took it, given back at the end.
    std::optional<std::string> m_previous_address;
    Child m_bus;
    Child m_service;
    std::string m_address;
    bool m_ready { false };
};

} // namespace quv::fakes
