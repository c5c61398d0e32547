#pragma once

// A loopback HTTPS server for tests: cpp-httplib on 127.0.0.1 with an
// ephemeral port and a certificate signed by a CA made for this server. The
// CA is written to a file that clients get as their extra trusted bundle.
//
// Add routes, then `start()`; routes cannot change while it runs. Handlers
// that stall wait on the server, so stopping it (the destructor) releases
// them at once.

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "fakes/http/tls_identity.h"

namespace quv::fakes {

struct RecordedRequest {
    std::string method;
    std::string target; // path with its query, as sent
    httplib::Headers headers;
    std::string body;

    std::string header(const std::string& name) const;
};

class HttpsServer {
public:
    // Binds the port and writes the CA file into `folder` (which must exist).
    // Servers given the same identity share its CA and its certificate.
    explicit HttpsServer(const std::filesystem::path& folder,
        std::shared_ptr<const TlsIdentity> identity = TlsIdentity::make_shared());
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    void start();

    // "https://127.0.0.1:<port>", without a trailing "/".
    std::string base_url() const;
    int port() const { return m_port; }
    const std::filesystem::path& ca_file() const { return m_ca_file; }
    const std::shared_ptr<const TlsIdentity>& identity() const { return m_identity; }

    // Direct access for routes the helpers below do not cover.
    httplib::Server& routes() { return *m_server; }

    // A fixed answer.
    void serve(const std::string& path, int status, std::string body,
        std::string content_type = "application/octet-stream", httplib::Headers headers = {});
    // A redirect (any 3xx) to `location`, with a short body.
    void redirect(const std::string& path, int status, std::string location);
    // A body sent without Content-Length, ended by closing the connection.
    void serve_without_length(const std::string& path, std::string body);
    // A chunked body, one chunk per piece, `gap` apart.
    void serve_chunked(const std::string& path, std::vector<std::string> pieces,
        std::chrono::milliseconds gap = std::chrono::milliseconds(0));
    // No status line until `delay` has passed.
    void stall_before_head(
        const std::string& path, std::chrono::milliseconds delay, std::string body = "late");
    // Sends `first` of a body of `announced` bytes, then goes silent for
    // `delay` before sending the rest (filled with 'x').
    void stall_in_body(
        const std::string& path, std::string first, std::size_t announced, std::chrono::milliseconds delay);

    // Every request received so far, in order.
    std::vector<RecordedRequest> requests() const;
    std::size_t hits(const std::string& path) const;

    // Waits up to `delay`, or until `end_pauses`; false when the server is stopping.
    bool pause(std::chrono::milliseconds delay);
    // Ends every pause under way now as if its time had passed: a stalled
    // answer goes on. Pauses that begin later wait their whole time.
    void end_pauses();

private:
    std::shared_ptr<const TlsIdentity> m_identity;
    std::filesystem::path m_ca_file;
    std::unique_ptr<httplib::SSLServer> m_server;
    int m_port { 0 };
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_pauses_changed;
    bool m_stopping { false };
    std::uint64_t m_pauses_ended { 0 };
    std::vector<RecordedRequest> m_requests;
};

} // namespace quv::fakes
