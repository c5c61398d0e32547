#pragma once

#include <chrono>
#include <thread>

namespace quv::testing {

// Waits for a state rather than for a time: asks `ready` again every
// `every` until it answers true or `within` has passed, and says which.
template<typename Ready>
bool poll_until(Ready ready, std::chrono::milliseconds within,
    std::chrono::milliseconds every = std::chrono::milliseconds(20))
{
    const auto end = std::chrono::steady_clock::now() + within;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

// Asks `ready` up to `tries` times, `every` apart, until it answers true, and
// says whether it did: for a peer whose every answer may itself take long (a
// page on a loaded machine), where a deadline would leave fewer asks.
template<typename Ready> bool poll_tries(Ready ready, int tries, std::chrono::milliseconds every)
{
    for (int i = 0; i < tries; ++i) {
        if (ready())
            return true;
        std::this_thread::sleep_for(every);
    }
    return false;
}

} // namespace quv::testing
