#pragma once

// A transport for site client tests: records every request (method, URL,
// headers in order, body bytes) and replays queued outcomes in order: an
// answer, a time-out or "offline". Copies share one script, so a test keeps
// a copy after handing one to the client. With nothing queued, a send fails
// as offline.

#include "site/transport/transport.h"

#include <deque>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

namespace quv::fakes {

class FakeTransport final : public site::transport::Transport {
public:
    FakeTransport();

    void reply(site::transport::Response response);
    void reply(std::uint16_t status, std::string body = {}, site::transport::Headers headers = {});
    void time_out();
    void go_offline();

    std::vector<site::transport::Request> requests() const;
    std::size_t sent() const;
    site::transport::Request last() const;

    tl::expected<site::transport::Response, site::transport::Failure> send(
        const site::transport::Request& request) override;

private:
    using Outcome = std::variant<site::transport::Response, site::transport::Failure>;
    struct Script {
        std::mutex lock;
        std::deque<Outcome> outcomes;
        std::vector<site::transport::Request> requests;
    };
    std::shared_ptr<Script> m_script;
};

} // namespace quv::fakes
