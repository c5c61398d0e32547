#pragma once

// The one door of the site client to the network. The application uses
// `Http`; tests plug in a fake that records requests and replays answers.
// Implementations must be safe to call from several threads at once.

#include "site/transport/message.h"

#include <tl/expected.hpp>

namespace quv::site::transport {

class Transport {
public:
    virtual ~Transport() = default;

    // Sends the request once; never retries.
    virtual tl::expected<Response, Failure> send(const Request& request) = 0;
};

} // namespace quv::site::transport
