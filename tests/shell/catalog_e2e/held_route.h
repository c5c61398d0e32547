#pragma once

// A route of the loopback server that answers only when the test lets it:
// the test learns when the request has arrived, and releases it when it is
// done looking at what the program does meanwhile. Every wait is bounded, so
// a failing test ends instead of hanging.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "fakes/http/https_server.h"

namespace quv::testing {

class HeldRoute {
public:
    static constexpr std::chrono::seconds longest_hold { 60 };

    HeldRoute() = default;
    HeldRoute(const HeldRoute&) = delete;
    HeldRoute& operator=(const HeldRoute&) = delete;
    ~HeldRoute() { release(); }

    // Serves `body` at `path` once released; add before the server starts.
    void serve(
        fakes::HttpsServer& server, const std::string& path, std::string body, std::string content_type)
    {
        // The handler keeps the state alive: the server may still be in it
        // when the test lets go of this object.
        server.routes().Get(
            path, [gate = m_gate, body, content_type](const httplib::Request&, httplib::Response& response) {
                std::unique_lock lock(gate->mutex);
                gate->requested = true;
                gate->changed.notify_all();
                gate->changed.wait_for(lock, longest_hold, [&] { return gate->released; });
                response.set_content(body, content_type);
            });
    }

    // Whether the request arrived within `limit`.
    bool wait_for_request(std::chrono::milliseconds limit = longest_hold)
    {
        std::unique_lock lock(m_gate->mutex);
        return m_gate->changed.wait_for(lock, limit, [this] { return m_gate->requested; });
    }

    void release()
    {
        {
            std::lock_guard lock(m_gate->mutex);
            m_gate->released = true;
        }
        m_gate->changed.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool requested { false };
        bool released { false };
    };

    std::shared_ptr<Gate> m_gate { std::make_shared<Gate>() };
};

} // namespace quv::testing
