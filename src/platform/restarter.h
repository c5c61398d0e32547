#pragma once

// Starts the application anew after it replaced itself, then ends this
// process at once.

namespace quv::platform {

class Restarter {
public:
    virtual ~Restarter() = default;
    // Does not return in the application.
    virtual void restart() = 0;
};

} // namespace quv::platform
