#pragma once

// The application's native widgets (its dialogs, menus and own pages) as a
// screen reader meets them: a private session bus on which the
// accessibility bus starts as it does on a desktop, and the names of what a
// window shows, read over it. A name is the text the person sees on the
// widget, without the underline that marks its key. The page's own content
// is the web process's and is not read: the driver reads the page.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/child_process.h"

namespace quv::testing {

class ScreenReader {
public:
    // Starts the bus, its socket in `folder`, and points
    // DBUS_SESSION_BUS_ADDRESS at it for the application started after it
    // (and its driver); the earlier value is given back at the end.
    explicit ScreenReader(const std::filesystem::path& folder);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Whether the bus answers.
    bool ready() const { return m_ready; }

    // The names of the shown widgets of the role (as the accessibility bus
    // names roles: "push button", "menu item") in the shown windows whose
    // names start with `window_prefix`, in the order of their tree; empty when
    // there is no such window or nothing of the role shows.
    std::vector<std::string> shown_names(const std::string& window_prefix, const std::string& role);

private:
    struct Connections;

    std::unique_ptr<ChildProcess> m_bus;
    std::string m_address;
    std::string m_previous_address;
    bool m_had_address { false };
    bool m_ready { false };
    std::unique_ptr<Connections> m_connections;
};

} // namespace quv::testing
