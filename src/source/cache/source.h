#pragma once

// The only road by which the item source reader reaches the network: one
// JSON document at a time from GitHub's REST interface, the skills registry
// or the MCP server registry, kept in `source-cache` in the application
// support folder. A copy younger than 30 minutes answers without a request;
// when a request fails, an older copy answers marked stale, carrying the
// failure text. One `Source` serves one read of the item source reader; it
// keeps nothing in memory between calls.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "source/cache/envelope.h"
#include "util/http/client.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"
#include "util/time/clock.h"
#include "util/url/url.h"

namespace quv::source {

struct SourceTimeouts {
    std::chrono::milliseconds connect { 8'000 };
    std::chrono::milliseconds total { 15'000 };
};

// The cache's folder: `source-cache` in the application support folder.
[[nodiscard]] inline std::filesystem::path cache_folder(const std::filesystem::path& cache_base)
{
    return cache_base / "source-cache";
}

class Source {
public:
    // `cache_base` is the application support folder; the cache folder is not
    // created until something is stored. `refresh` skips fresh copies. Fails
    // with the HTTP library's text when the client cannot be built.
    [[nodiscard]] static Result<Source> create(std::filesystem::path cache_base, bool refresh,
        const util::http::Endpoints& endpoints, const util::time::Clock& clock, SourceTimeouts timeouts = {});

    // The document at `address`, which must be https on exactly the origin
    // of one of the three services; anything else is refused before any file
    // or network access.
    [[nodiscard]] Result<Envelope> get(const util::url::Url& address) const;

    [[nodiscard]] const std::filesystem::path& folder() const { return m_folder; }

private:
    Source(util::http::Client client, std::filesystem::path folder, bool refresh, std::string github_origin,
        std::vector<std::string> origins, const util::time::Clock& clock)
        : m_client(std::move(client))
        , m_folder(std::move(folder))
        , m_refresh(refresh)
        , m_github_origin(std::move(github_origin))
        , m_origins(std::move(origins))
        , m_clock(&clock)
    {
    }

    [[nodiscard]] Result<Envelope> fetch(const util::url::Url& address) const;
    [[nodiscard]] bool fresh(const Envelope& copy) const;

    util::http::Client m_client;
    std::filesystem::path m_folder;
    bool m_refresh;
    // Origins ("https://host[:port]") compared exactly with the address's.
    std::string m_github_origin;
    std::vector<std::string> m_origins;
    const util::time::Clock* m_clock;
};

} // namespace quv::source
