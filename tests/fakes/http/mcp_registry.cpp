/*
 * Answers registry lookups from a map of ready-made JSON texts. A single catch-all route is set up
 * in the constructor and looks in the map at request time, under the mutex, so entries can be
 * published or replaced while the server runs.
 */
#include "fakes/http/mcp_registry.h"

#include <nlohmann/json.hpp>

namespace quv::fakes {

namespace {

constexpr std::string_view entries_path = "/v0.1/servers/";

} // namespace

FakeMcpRegistry::FakeMcpRegistry(const std::filesystem::path& folder, std::shared_ptr<const TlsIdentity> identity)
    : m_server(folder, std::move(identity))
{
    // The route is a regular expression, hence the escaped dot.
    m_server.routes().Get(
        "/v0\\.1/servers/.*", [this](const httplib::Request& request, httplib::Response& response) {
            // The target keeps the percent-encoding that the library decodes in `path`:
            // "/v0.1/servers/acme%2Fserver" is looked up as "acme%2Fserver". A query, if sent, is
            // part of the key too.
            std::string target = request.target.substr(entries_path.size());
            std::lock_guard lock(m_mutex);
            auto found = m_entries.find(target);
            if (found == m_entries.end()) {
                response.status = 404;
                response.set_content(R"({"title":"Not Found","status":404})", "application/problem+json");
                return;
            }
            response.set_content(found->second, "application/json");
        });
}

void FakeMcpRegistry::publish(const std::string& rest, std::string entry)
{
    std::lock_guard lock(m_mutex);
    m_entries[rest] = std::move(entry);
}

std::string FakeMcpRegistry::server_json(const std::string& name, const std::string& title,
    const std::vector<Remote>& remotes, const std::string& status)
{
    // Made an array explicitly, so that no remotes gives [] and not null.
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& remote : remotes)
        listed.push_back({ { "type", remote.type }, { "url", remote.url } });
    // A braced list of pairs that start with a string becomes a JSON object; `packages` needs
    // array() to stay a list. The publisher's own status is fixed to "publisher", so a reader that
    // takes it for the official one gets a value other than the default "active".
    nlohmann::json server { { "name", name }, { "description", "Reads " + name }, { "version", "1.2.0" },
        { "repository", { { "url", "https://github.com/acme/server" }, { "source", "github" } } },
        { "websiteUrl", "https://acme.example" }, { "remotes", listed },
        { "packages",
            nlohmann::json::array({ { { "registryType", "npm" }, { "identifier", "@acme/server" },
                { "version", "1.2.0" }, { "transport", { { "type", "stdio" } } } } }) },
        { "_meta",
            { { "io.modelcontextprotocol.registry/publisher-provided", { { "status", "publisher" } } } } } };
    if (!title.empty())
        server["title"] = title;
    return nlohmann::json {
        { "server", server },
        { "_meta",
            { { "io.modelcontextprotocol.registry/official",
                { { "status", status }, { "publishedAt", "2026-01-01T00:00:00Z" },
                    { "updatedAt", "2026-02-03T04:05:06Z" }, { "isLatest", true } } } } }
    }.dump();
}

util::http::Endpoints FakeMcpRegistry::endpoints() const
{
    // The port is bound in the constructor, so this address is already right before start().
    util::http::Endpoints endpoints = util::http::Endpoints::compiled_in();
    endpoints.mcp_registry = m_server.base_url();
    endpoints.ca_file = m_server.ca_file();
    return endpoints;
}

} // namespace quv::fakes
