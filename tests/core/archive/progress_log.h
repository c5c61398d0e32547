/*
 * Records the progress reports of a download as plain values, so that tests can compare whole
 * lists of them and googletest can print them when they differ.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/progress_sink.h"

namespace quv::core {

struct ProgressReport {
    std::string stage;
    std::string message;
    std::uint64_t bytes;
    std::optional<std::uint64_t> total;

    friend bool operator==(const ProgressReport&, const ProgressReport&) = default;
};

inline void PrintTo(const ProgressReport& report, std::ostream* out)
{
    *out << report.stage << " | " << report.message << " | " << report.bytes << " / "
         << (report.total ? std::to_string(*report.total) : "none");
}

// Keeps every report a download makes.
struct ProgressLog {
    std::vector<ProgressReport> reports;

    // The returned sink points to this log, so the log must stay in place and outlive it.
    ProgressSink sink()
    {
        return [this](std::string_view stage, std::string_view message, std::uint64_t bytes,
                   std::optional<std::uint64_t> total) {
            // The views are copied into strings because their text may be gone after the call.
            reports.push_back({ std::string(stage), std::string(message), bytes, total });
        };
    }
};

} // namespace quv::core
