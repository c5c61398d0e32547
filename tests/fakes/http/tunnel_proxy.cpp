/*
 * Accepts clients on one thread and serves each on a thread of its own. serve() reads the request
 * head, notes the CONNECT target and looks it up in the routes; a match is joined to its local
 * port and bytes are copied both ways until the tunnel ends. The targets asked for and the list of
 * threads are shared under one lock.
 */
#include "fakes/http/tunnel_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace quv::fakes {

namespace {

int loopback_socket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

sockaddr_in loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool send_all(int socket, const char* data, std::size_t size)
{
    // send() may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns a
    // closed peer into an error return instead of a SIGPIPE that would kill the test.
    while (size > 0) {
        auto sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Copies bytes both ways until either side closes.
void pipe_both(int a, int b)
{
    std::array<char, 16384> buffer {};
    std::array<pollfd, 2> fds { pollfd { a, POLLIN, 0 }, pollfd { b, POLLIN, 0 } };
    for (;;) {
        // Half a minute without traffic in either direction also ends the tunnel.
        if (::poll(fds.data(), fds.size(), 30000) <= 0)
            return;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // Hang-ups and errors go to recv() as well, which hands over what is left and then
            // reports the end.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            auto got = ::recv(fds[i].fd, buffer.data(), buffer.size(), 0);
            if (got <= 0 || !send_all(fds[1 - i].fd, buffer.data(), static_cast<std::size_t>(got)))
                return;
        }
    }
}

} // namespace

TunnelProxy::TunnelProxy(std::map<std::string, int> routes)
    : m_routes(std::move(routes))
{
    m_listener = loopback_socket();
    // Port 0 lets the kernel pick a free port; getsockname() below learns which.
    auto address = loopback(0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0)
        throw std::runtime_error("tunnel proxy: cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, once the listener and port it depends on are set.
    m_acceptor = std::thread([this] { accept_loop(); });
}

TunnelProxy::~TunnelProxy()
{
    // Shutting the listener down wakes the blocked accept4(), which then fails and ends the loop.
    // The acceptor is joined first so that no tunnel is added while the list is walked.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    m_acceptor.join();
    std::lock_guard guard(m_lock);
    for (auto& tunnel : m_tunnels)
        tunnel.join();
}

std::string TunnelProxy::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> TunnelProxy::asked() const
{
    std::lock_guard guard(m_lock);
    return m_asked;
}

void TunnelProxy::accept_loop()
{
    while (!m_stopping) {
        int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        // A finished tunnel's thread stays in the list until the destructor joins it.
        std::lock_guard guard(m_lock);
        m_tunnels.emplace_back([this, client] { serve(client); });
    }
}

void TunnelProxy::serve(int client)
{
    std::string head;
    std::array<char, 1> byte {};
    // Read byte by byte so that nothing past the blank line is consumed: what follows belongs to
    // the tunnel. A head stops growing at 8192 bytes.
    while (head.size() < 8192 && !head.ends_with("\r\n\r\n") && ::recv(client, byte.data(), 1, 0) == 1)
        head.push_back(byte[0]);
    std::string target;
    if (head.starts_with("CONNECT ")) {
        // For "CONNECT shop.test:443 HTTP/1.1" the target starts at 8 and the next space is at 21,
        // which gives the 13 characters "shop.test:443".
        auto end = head.find(' ', 8);
        target = head.substr(8, end == std::string::npos ? std::string::npos : end - 8);
    }
    int upstream = -1;
    if (!target.empty()) {
        std::lock_guard guard(m_lock);
        // Noted before the lookup, so refused targets are listed too.
        m_asked.push_back(target);
        if (auto route = m_routes.find(target); route != m_routes.end()) {
            upstream = loopback_socket();
            auto address = loopback(route->second);
            if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(upstream);
                // A route whose local port does not accept is answered like an unknown target,
                // with 403.
                upstream = -1;
            }
        }
    }
    if (upstream < 0) {
        static constexpr std::string_view refused = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
        send_all(client, refused.data(), refused.size());
        ::close(client);
        return;
    }
    static constexpr std::string_view established = "HTTP/1.1 200 Connection established\r\n\r\n";
    if (send_all(client, established.data(), established.size()))
        pipe_both(client, upstream);
    ::close(upstream);
    ::close(client);
}

} // namespace quv::fakes
