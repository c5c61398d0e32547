#pragma once

// The site client's transport over the shared HTTP client: one client for the
// whole process so connections to the site are reused. Redirects are never
// followed and bodies are cut at 4 MiB.

#include "site/transport/transport.h"
#include "util/http/client.h"
#include "util/result/result.h"

#include <filesystem>
#include <optional>

namespace quv::site::transport {

inline constexpr std::string_view user_agent = "quvskills-desktop/0.8.3";

class Http final : public Transport {
public:
    // Fails with the HTTP client's text when it cannot be built. `ca_file`
    // adds trusted authorities (the test build's fakes); the application
    // passes none.
    static Result<Http> create(std::optional<std::filesystem::path> ca_file = std::nullopt);

    tl::expected<Response, Failure> send(const Request& request) override;

private:
    explicit Http(util::http::Client client)
        : m_client(std::move(client))
    {
    }

    util::http::Client m_client;
};

} // namespace quv::site::transport
