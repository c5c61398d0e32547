#pragma once

// One answer of the item source reader, and the content of each file of the
// source cache: the JSON it read, when that was fetched, and whether it is an
// older copy served because a fresh read failed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::source {

struct Envelope {
    util::json::Ordered data;
    // Seconds since the Unix epoch when the underlying answer was fetched.
    std::uint64_t fetched_at { 0 };
    bool stale { false };
    std::optional<std::string> warning;
};

// The keys in the order data, fetchedAt, stale, warning.
void write_value(util::json::Ordered& out, const Envelope& envelope);

// Fails for anything that is not one envelope object.
[[nodiscard]] Result<Envelope> read_envelope(std::string_view text);

} // namespace quv::source
