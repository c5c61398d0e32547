#pragma once

// The MCP server registry's version 0.1 interface on the loopback HTTPS
// server: GET /v0.1/servers/<rest> answers the entry published under that
// rest of the path (as sent, still percent-encoded), else the registry's 404.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/http/https_server.h"
#include "util/http/endpoints.h"

namespace quv::fakes {

class FakeMcpRegistry {
public:
    explicit FakeMcpRegistry(const std::filesystem::path& folder,
        std::shared_ptr<const TlsIdentity> identity = TlsIdentity::make_shared());

    void publish(const std::string& rest, std::string entry);

    struct Remote {
        std::string type;
        std::string url;
    };
    // A server response in the registry's published shape: `server` with the
    // publisher's own `_meta`, and beside it the official registry's `_meta`
    // with `status` and `updatedAt`. An empty title is left out.
    static std::string server_json(const std::string& name, const std::string& title,
        const std::vector<Remote>& remotes, const std::string& status = "active");

    void start() { m_server.start(); }
    HttpsServer& server() { return m_server; }
    // The compiled-in endpoints with the MCP registry and CA pointed here.
    util::http::Endpoints endpoints() const;

private:
    HttpsServer m_server;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_entries;
};

} // namespace quv::fakes
