#pragma once

// A window shell without a display: windows record what they were told, the
// test drives their handlers as the web view would, and events are recorded
// for the test to wait on (the flow may finish on another thread).

#include "site/flow/window_shell.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace quv::site::flow {

class FakeWindow final : public FlowWindow {
public:
    void set_title(const std::string& title) override { this->title = title; }
    Status set_cookie(const std::string& set_cookie, const std::string& url) override
    {
        if (refuse_cookie)
            return fail("cookie store unavailable");
        cookie_url = url;
        set_cookies.push_back(set_cookie);
        return {};
    }
    Result<std::vector<Cookie>> cookies(const std::string&) override { return jar; }
    Status load(const std::string& url) override
    {
        if (refuse_load)
            return fail("cannot load");
        loaded.push_back(url);
        return {};
    }
    void close() override
    {
        closed = true;
        closed.notify_all();
    }
    // The flow closes its window after its last event, maybe on another thread.
    void wait_closed() const { closed.wait(false); }

    FlowWindowSpec spec;
    FlowHandlers handlers;
    std::string title;
    std::string cookie_url;
    std::vector<std::string> set_cookies;
    std::vector<std::string> loaded;
    std::vector<Cookie> jar;
    bool refuse_cookie = false;
    bool refuse_load = false;
    std::atomic<bool> closed = false;
};

class FakeShell final : public WindowShell {
public:
    std::shared_ptr<FlowWindow> flow_window() override
    {
        std::lock_guard guard(m_lock);
        for (auto& window : windows)
            if (!window->closed)
                return window;
        return nullptr;
    }

    Result<std::shared_ptr<FlowWindow>> create_flow_window(
        const FlowWindowSpec& spec, FlowHandlers handlers) override
    {
        std::lock_guard guard(m_lock);
        if (refuse_create)
            return fail("no display");
        auto window = std::make_shared<FakeWindow>();
        window->spec = spec;
        window->handlers = std::move(handlers);
        window->title = spec.title;
        if (prepare)
            prepare(*window);
        windows.push_back(window);
        return std::shared_ptr<FlowWindow>(window);
    }

    void emit(const std::string& name, nlohmann::ordered_json payload) override
    {
        std::lock_guard guard(m_lock);
        events.emplace_back(name, std::move(payload));
        m_changed.notify_all();
    }

    // Waits (a few seconds at most) until `count` events have arrived.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> wait_for(std::size_t count)
    {
        std::unique_lock guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(5), [&] { return events.size() >= count; });
        return events;
    }

    // The web view's part: the handlers of the newest window.
    bool navigate(const std::string& url)
    {
        auto window = windows.back();
        return window->handlers.navigation(window, url);
    }
    void destroy(const std::shared_ptr<FakeWindow>& window) { window->handlers.destroyed(); }

    std::vector<std::shared_ptr<FakeWindow>> windows;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> events;
    std::function<void(FakeWindow&)> prepare;
    bool refuse_create = false;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

} // namespace quv::site::flow
