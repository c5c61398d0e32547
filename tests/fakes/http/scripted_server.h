#pragma once

// A plain TCP peer on 127.0.0.1 that answers every connection with fixed
// bytes, for answers no real server library would produce (interim 1xx
// answers with headers, malformed heads), or that accepts connections and
// never says a word (a TLS handshake that never completes).

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quv::fakes {

class ScriptedServer {
public:
    // Reads each request head, then writes `reply` and closes.
    static ScriptedServer replying(std::string reply);
    // Accepts connections and stays silent until destroyed.
    static ScriptedServer silent();

    ScriptedServer(ScriptedServer&&) = delete;
    ~ScriptedServer();

    int port() const { return m_port; }
    // The request heads received so far, as raw text.
    std::vector<std::string> heads() const;
    // The connections a silent server holds so far.
    std::size_t accepted() const { return m_accepted; }
    std::string url(const std::string& scheme, const std::string& path = "/") const;

private:
    explicit ScriptedServer(std::optional<std::string> reply);
    void run();

    std::optional<std::string> m_reply;
    int m_listener { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stop { false };
    std::vector<int> m_held;
    std::atomic<std::size_t> m_accepted { 0 };
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heads;
    std::thread m_thread;
};

// A loopback port with nothing listening on it: connecting is refused.
int refused_port();

} // namespace quv::fakes
