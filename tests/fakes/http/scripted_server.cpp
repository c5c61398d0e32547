/*
 * A plain TCP server that sends one fixed reply whatever the request says, or accepts and stays
 * silent. One thread takes connections in turn, so a slow client delays the next one. The
 * constructor already listens, so clients can connect at once. Its loops poll with time limits so
 * that the destructor's stop flag is noticed.
 */
#include "fakes/http/scripted_server.h"

#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quv::fakes {

namespace {

// perror() prints errno, so call this straight after the call that failed.
[[noreturn]] void die(const char* what)
{
    std::perror(what);
    std::abort();
}

// A socket bound to 127.0.0.1 on a port the kernel picks.
int bound_socket(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        die("socket");
    // The port stays 0, which asks the kernel for a free one; getsockname() then tells which it
    // chose.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        die("bind");
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        die("getsockname");
    port = ntohs(address.sin_port);
    return fd;
}

// Also true when the peer has closed or the socket has an error; the read that follows then
// returns 0 or less. A time-out and a failed poll both give false.
bool readable(int fd, int timeout_ms)
{
    pollfd entry { fd, POLLIN, 0 };
    return ::poll(&entry, 1, timeout_ms) > 0;
}

} // namespace

ScriptedServer ScriptedServer::replying(std::string reply)
{
    // Built directly in the caller's object, so the `this` that the thread captures stays valid.
    return ScriptedServer(std::move(reply));
}

ScriptedServer ScriptedServer::silent()
{
    return ScriptedServer(std::nullopt);
}

ScriptedServer::ScriptedServer(std::optional<std::string> reply)
    : m_reply(std::move(reply))
{
    m_listener = bound_socket(m_port);
    if (::listen(m_listener, 16) != 0)
        die("listen");
    // Started last, once the listener and the port are set.
    m_thread = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer()
{
    m_stop = true;
    // The thread fills `m_held` without a lock, so it must have ended before the descriptors are
    // closed here.
    m_thread.join();
    for (int fd : m_held)
        ::close(fd);
    ::close(m_listener);
}

std::string ScriptedServer::url(const std::string& scheme, const std::string& path) const
{
    return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void ScriptedServer::run()
{
    while (!m_stop) {
        if (!readable(m_listener, 20))
            continue;
        int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (!m_reply) {
            // Kept open until the destructor: closing it would show the client an end of stream
            // instead of silence.
            m_held.push_back(connection);
            ++m_accepted;
            continue;
        }
        std::string head;
        char buffer[4096];
        // The blank line may arrive split over two reads, so the whole head is searched each time.
        // A client that closes or sends nothing for two seconds still gets its partial head
        // recorded and the reply sent.
        while (head.find("\r\n\r\n") == std::string::npos && !m_stop && readable(connection, 2000)) {
            ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        {
            // Recorded before the reply goes out, so a client that has its reply finds its head in
            // heads().
            std::lock_guard lock(m_mutex);
            m_heads.push_back(head);
        }
        std::size_t sent = 0;
        while (sent < m_reply->size()) {
            // send() may take only part of the reply. MSG_NOSIGNAL makes a closed connection an
            // error here instead of a SIGPIPE that would end the process.
            ssize_t wrote = ::send(connection, m_reply->data() + sent, m_reply->size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                break;
            sent += static_cast<std::size_t>(wrote);
        }
        ::shutdown(connection, SHUT_WR);
        // Let the client read everything before the socket goes away.
        while (readable(connection, 500) && ::read(connection, buffer, sizeof buffer) > 0) { }
        ::close(connection);
    }
}

std::vector<std::string> ScriptedServer::heads() const
{
    std::lock_guard lock(m_mutex);
    return m_heads;
}

int refused_port()
{
    int port = 0;
    // Bound but never listening, then closed, so a connection to it is refused. Nothing reserves
    // the port afterwards, so use it soon.
    int fd = bound_socket(port);
    ::close(fd);
    return port;
}

} // namespace quv::fakes
