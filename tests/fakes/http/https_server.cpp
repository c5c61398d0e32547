/*
 * Runs cpp-httplib's TLS server on a thread of its own and records each request before it is
 * routed. The constructor already binds the port, so the address is known before the server
 * starts; routes are added between the two. Handlers run on the library's worker threads and share
 * one mutex with the test's thread, for the recorded requests and for the state of the pauses.
 * Answers that stall wait on a condition variable instead of sleeping, which lets the destructor
 * or the test wake them early.
 */
#include "fakes/http/https_server.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <sys/socket.h>

namespace quv::fakes {

std::string RecordedRequest::header(const std::string& name) const
{
    // Header names compare without regard to case. A missing header and an empty one both come
    // back as "".
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

HttpsServer::HttpsServer(const std::filesystem::path& folder, std::shared_ptr<const TlsIdentity> identity)
    : m_identity(std::move(identity))
    , m_ca_file(folder / "fake-ca.pem")
{
    m_identity->write_ca_file(m_ca_file);
    m_server = std::make_unique<httplib::SSLServer>(
        m_identity->server_certificate.get(), m_identity->server_key.get());
    if (!m_server->is_valid()) {
        std::fprintf(stderr, "fake HTTPS server: TLS set-up failed\n");
        std::abort();
    }
    // One request per connection: an idle kept-alive connection would hold a
    // server thread, and so the destructor, for up to five seconds.
    m_server->set_keep_alive_max_count(1);
    // The socket options callback is the one place that shows the listening descriptor. It
    // replaces the library's default options, so it applies them itself, and it is swapped out
    // after binding because it refers to this local variable.
    int listener = -1;
    m_server->set_socket_options([&listener](int socket) {
        httplib::default_socket_options(socket);
        listener = socket;
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_server->set_socket_options(httplib::default_socket_options);
    // cpp-httplib listens with a backlog of 5. A burst of connections beyond
    // that (the page's first load starts some forty requests at once) has its
    // extra handshakes dropped and retried after TCP's one-second wait, a
    // delay the real site never adds. Listening again only widens the queue.
    if (m_port <= 0 || ::listen(listener, SOMAXCONN) != 0) {
        std::fprintf(stderr, "fake HTTPS server: no loopback port\n");
        std::abort();
    }
    // Runs before a route is looked up, so requests that end in a 404 are recorded too. Unhandled
    // lets routing go on as usual.
    m_server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({ request.method, request.target, request.headers, request.body });
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

// Paused handlers must be woken before the join: the listening thread waits for its workers, so a
// long stall would hold it up. The flag is set under the mutex so that a handler about to wait
// cannot miss the wake-up. A server that was never started has no thread to join.
HttpsServer::~HttpsServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_pauses_changed.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void HttpsServer::start()
{
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() acts only on a server that is running. Without this wait, a server destroyed right
    // after its start could miss the stop, and the join would not return.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string HttpsServer::base_url() const
{
    return "https://127.0.0.1:" + std::to_string(m_port);
}

bool HttpsServer::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    // Remembers the count at the start, so only a later end_pauses() ends this wait: a pause that
    // began at 3 ends when the count turns 4, while one that begins at 4 waits its full time. The
    // wait gives up the mutex, so other requests are still recorded meanwhile.
    const std::uint64_t began = m_pauses_ended;
    m_pauses_changed.wait_for(lock, delay, [&] { return m_stopping || m_pauses_ended != began; });
    return !m_stopping;
}

void HttpsServer::end_pauses()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_pauses_ended;
    }
    m_pauses_changed.notify_all();
}

void HttpsServer::serve(
    const std::string& path, int status, std::string body, std::string content_type, httplib::Headers headers)
{
    // The handler keeps its own copies, since it runs long after this call has returned. The
    // library matches `path` as a pattern against the request's path without its query.
    m_server->Get(path, [=](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        for (const auto& [name, value] : headers)
            response.set_header(name.c_str(), value);
        response.set_content(body, content_type.c_str());
    });
}

void HttpsServer::redirect(const std::string& path, int status, std::string location)
{
    m_server->Get(path, [=](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", location);
        response.set_content("moved", "text/plain");
    });
}

void HttpsServer::serve_without_length(const std::string& path, std::string body)
{
    m_server->Get(path, [body](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider("application/octet-stream", [body](size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size());
            sink.done();
            return true;
        });
    });
}

void HttpsServer::serve_chunked(
    const std::string& path, std::vector<std::string> pieces, std::chrono::milliseconds gap)
{
    m_server->Get(path, [this, pieces, gap](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [this, pieces, gap](size_t, httplib::DataSink& sink) {
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    // The gap comes between pieces, not before the first: three pieces 100 ms
                    // apart take about 200 ms. Returning false breaks off the response when the
                    // server stops.
                    if (i > 0 && gap.count() > 0 && !pause(gap))
                        return false;
                    sink.write(pieces[i].data(), pieces[i].size());
                }
                sink.done();
                return true;
            });
    });
}

void HttpsServer::stall_before_head(
    const std::string& path, std::chrono::milliseconds delay, std::string body)
{
    m_server->Get(path, [this, delay, body](const httplib::Request&, httplib::Response& response) {
        // The status line is sent only after the handler returns, so waiting here holds back the
        // whole answer.
        pause(delay);
        response.set_content(body, "text/plain");
    });
}

void HttpsServer::stall_in_body(
    const std::string& path, std::string first, std::size_t announced, std::chrono::milliseconds delay)
{
    m_server->Get(
        path, [this, first, announced, delay](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(announced, "application/octet-stream",
                [this, first, announced, delay](size_t offset, size_t, httplib::DataSink& sink) {
                    // The library calls this again with a growing offset until the announced
                    // length is reached. With 10 bytes in `first` and 100 announced, the second
                    // call has offset 10, pauses and sends 90 'x'. `first` must not be empty, or
                    // the offset would stay 0 and the pause would never be reached.
                    if (offset == 0) {
                        sink.write(first.data(), first.size());
                        return true;
                    }
                    if (!pause(delay))
                        return false;
                    std::string rest(announced - offset, 'x');
                    sink.write(rest.data(), rest.size());
                    return true;
                });
        });
}

std::vector<RecordedRequest> HttpsServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t HttpsServer::hits(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto& request : m_requests) {
        // Without a "?" find() gives npos and the whole target is kept. "/a?x=1" counts for "/a",
        // so `path` must be given without a query.
        std::string bare = request.target.substr(0, request.target.find('?'));
        if (bare == path)
            ++count;
    }
    return count;
}

} // namespace quv::fakes
