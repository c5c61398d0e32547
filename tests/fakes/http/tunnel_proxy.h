#pragma once

// A loopback HTTP proxy that answers CONNECT for the hosts it is given and
// tunnels each one to a local port: a window that trusts the loopback
// authority can then load, say, a payment host's page from a fake. Every
// other request is refused with 403.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quv::fakes {

class TunnelProxy {
public:
    // `routes` maps "host:port" to the loopback port that serves it.
    explicit TunnelProxy(std::map<std::string, int> routes);
    ~TunnelProxy();
    TunnelProxy(const TunnelProxy&) = delete;
    TunnelProxy& operator=(const TunnelProxy&) = delete;

    // "http://127.0.0.1:<port>".
    std::string url() const;
    // The CONNECT targets asked for so far, refused ones included.
    std::vector<std::string> asked() const;

private:
    void accept_loop();
    void serve(int client);

    std::map<std::string, int> m_routes;
    int m_listener { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stopping { false };
    std::thread m_acceptor;
    mutable std::mutex m_lock;
    std::vector<std::string> m_asked;
    std::vector<std::thread> m_tunnels;
};

} // namespace quv::fakes
