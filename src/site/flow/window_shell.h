#pragma once

// What the web flow needs of the desktop: one second window with a web view
// of its own (a private, non-persistent data store), its handlers, and a way
// to send events to the window "main". Handlers are called on the shell's
// main thread and must not block; the other calls may come from any thread.

#include "util/result/result.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::flow {

inline constexpr std::string_view window_label = "site-flow";

struct Cookie {
    std::string name;
    std::string value;
};

class FlowWindow {
public:
    virtual ~FlowWindow() = default;
    virtual void set_title(const std::string& title) = 0;
    // A "set-cookie" value, stored for `url` in the window's own data store.
    virtual Status set_cookie(const std::string& set_cookie, const std::string& url) = 0;
    // The cookies of the window's data store that apply to `url`.
    virtual Result<std::vector<Cookie>> cookies(const std::string& url) = 0;
    virtual Status load(const std::string& url) = 0;
    // Asks the window to close; it may be destroyed later. Never fails.
    virtual void close() = 0;
};

struct FlowHandlers {
    // Every navigation of every frame, redirects included: true lets it happen.
    std::function<bool(const std::shared_ptr<FlowWindow>& window, const std::string& url)> navigation;
    // A request of the page for another window; it is always refused.
    std::function<void(const std::string& url)> new_window;
    // A page started or finished loading.
    std::function<void(FlowWindow& window, const std::string& url)> page_load;
    // The window is gone.
    std::function<void()> destroyed;
};

struct FlowWindowSpec {
    std::string title;
    std::string start_url;
    int width = 560;
    int height = 780;
    int min_width = 420;
    int min_height = 560;
};

class WindowShell {
public:
    virtual ~WindowShell() = default;
    // The flow window that is open and not yet asked to close, if any.
    virtual std::shared_ptr<FlowWindow> flow_window() = 0;
    // Creates the window centred, focused and, when the window "main" exists,
    // as its child; downloads are refused. A window that was asked to close
    // but is not yet destroyed does not stand in the way.
    virtual Result<std::shared_ptr<FlowWindow>> create_flow_window(
        const FlowWindowSpec& spec, FlowHandlers handlers)
        = 0;
    // Sends an event to the window "main"; a failure is ignored.
    virtual void emit(const std::string& name, nlohmann::ordered_json payload) = 0;
};

} // namespace quv::site::flow
