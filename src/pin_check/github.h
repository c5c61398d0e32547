#pragma once

// The client of the application's GitHub lookups (commit-pin checks and the
// live catalog's repository resolution). One is made per check: it carries a
// 12-second budget from the moment it is made, after which it asks nothing.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/http/client.h"
#include "util/http/endpoints.h"

namespace quv::pin_check {

struct ApiAnswer {
    int status { 0 };
    std::string body;
};

// GitHub access as the checks see it, so that the logic can run against a
// test double.
class Api {
public:
    virtual ~Api() = default;
    // GET of a REST path such as "/repos/owner/name": the status and body
    // whatever the status, or none when there is no usable answer (no
    // connection, time-out, a body over 4 MiB, the budget spent).
    [[nodiscard]] virtual std::optional<ApiAnswer> get(std::string_view path) = 0;
};

class GitHub final : public Api {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // None when the client cannot be built. The budget starts when this
    // returns; `clock` is replaceable so tests can spend it.
    [[nodiscard]] static std::optional<GitHub> create(
        const util::http::Endpoints& endpoints, Clock clock = std::chrono::steady_clock::now);

    [[nodiscard]] std::optional<ApiAnswer> get(std::string_view path) override;

private:
    GitHub(util::http::Client client, std::string base, std::string host, Clock clock)
        : m_client(std::move(client))
        , m_base(std::move(base))
        , m_host(std::move(host))
        , m_clock(std::move(clock))
        , m_started(m_clock())
    {
    }

    [[nodiscard]] bool budget_left() const;
    [[nodiscard]] bool may_follow(const std::string& target) const;

    util::http::Client m_client;
    std::string m_base;
    // Host and port of the REST interface; redirects elsewhere are answered
    // as they are.
    std::string m_host;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_started;
};

// `GitHub::create` with the program's endpoints.
[[nodiscard]] std::optional<GitHub> github_client(const util::http::Endpoints& endpoints);

} // namespace quv::pin_check
