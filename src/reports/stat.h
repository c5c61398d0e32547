#pragma once

// Local statistics of a group of outbox entries.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "reports/entry.h"

namespace quv::reports {

struct Stat {
    // "all", an agent name or a skill id.
    std::string key;
    std::uint64_t reports { 0 };
    // Percentage of completed tasks.
    std::optional<std::uint32_t> success;
    // Mean rating, to two decimals.
    std::optional<double> rating;
    // Mean token count of the reports that carry one.
    std::optional<std::uint64_t> tokens;

    // The statistics of these entries under that key.
    [[nodiscard]] static Stat of(std::string key, std::span<const Entry* const> entries);

    friend bool operator==(const Stat&, const Stat&) = default;
};

void write_value(util::json::Ordered& out, const Stat& stat);

} // namespace quv::reports
