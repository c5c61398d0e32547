#pragma once

// The one HTTP client of the program: a blocking wrapper over libcurl that
// each caller configures with its own user agent, time-outs and body cap.
// Callers run it on worker threads; it never touches the main loop. It never
// follows redirects, never decompresses, speaks only http and https and does
// not use a proxy for loopback hosts.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "util/http/message.h"
#include "util/http/quit.h"
#include "util/result/result.h"

namespace quv::util::http {

struct ClientSettings {
    std::string user_agent;
    // Name lookup, TCP and TLS handshakes.
    std::optional<std::chrono::milliseconds> connect_timeout;
    // Everything, from the start until the last body byte.
    std::optional<std::chrono::milliseconds> total_timeout;
    // The longest silence allowed: from the start until the first answer
    // bytes, and then between any two arrivals of answer bytes.
    std::optional<std::chrono::milliseconds> idle_timeout;
    // The slowest answer allowed: fewer than `bytes_per_second` on average
    // over any `period` (silence included, from the start on) fails the
    // transfer as `Stalled`, so that a peer that drips bytes or never
    // answers cannot hold a caller until the whole-request limit.
    struct LowSpeed {
        std::uint64_t bytes_per_second;
        std::chrono::milliseconds period;
    };
    std::optional<LowSpeed> low_speed;
    // Bodies are cut at this many bytes: the first `body_cap` bytes are kept,
    // the transfer stops there and the response says `truncated`. A body of
    // exactly `body_cap` bytes is whole.
    std::optional<std::uint64_t> body_cap;
    // An extra PEM bundle of trusted certificate authorities, added to the
    // system's store (the test build points it at the fakes' CA).
    std::optional<std::filesystem::path> ca_file;
    // Once stop is requested, transfers under way end within about a second
    // and later ones fail at once, as `Cancelled`. By default the process's
    // quit.
    std::stop_token stop { quit_token() };
};

// The low-speed limit of clients that allow a long whole request (a large
// download, a slow site): under 1 KiB a second over any 30 seconds fails.
inline constexpr ClientSettings::LowSpeed stall_limit { .bytes_per_second = 1024, .period = std::chrono::seconds(30) };

class Client {
public:
    // Fails when the CA file cannot be read. libcurl starts with the first
    // transfer; a transfer that finds it cannot start fails as offline.
    [[nodiscard]] static Result<Client> create(ClientSettings settings);

    // Sends the request and collects the body (up to the cap) in memory. Any
    // status is an answer, 3xx and 5xx included.
    [[nodiscard]] HttpResult<Response> send(const Request& request) const;

    // Same, but the head and each body piece go to the sink as they arrive;
    // the returned response has an empty body.
    [[nodiscard]] HttpResult<Response> send(const Request& request, BodySink& sink) const;

    struct State;

private:
    [[nodiscard]] HttpResult<Response> perform(const Request& request, BodySink* sink) const;

    explicit Client(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    std::shared_ptr<State> m_state;
};

} // namespace quv::util::http
