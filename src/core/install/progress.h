#pragma once

// Progress of one install as the front end follows it ("install-progress"):
// the stages prepare, download, extract, write and done.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/archive/progress_sink.h"
#include "core/manager/manager.h"
#include "util/json/write.h"

namespace quv::core {

struct Progress {
    std::string item_id;
    std::string agent_id;
    // "prepare", "download", "extract", "write" or "done".
    std::string stage;
    std::string message;
    std::uint64_t bytes { 0 };
    std::optional<std::uint64_t> total;

    friend bool operator==(const Progress&, const Progress&) = default;
};

// The callback of one install with the ids every report carries.
struct ProgressReporter {
    ProgressCallback callback;
    std::string item_id;
    std::string agent_id;
};

void report_progress(const ProgressReporter& reporter, std::string_view stage, std::string_view message,
    std::uint64_t bytes, std::optional<std::uint64_t> total);

// The reporter as the downloads' progress sink.
[[nodiscard]] ProgressSink progress_sink(const ProgressReporter& reporter);

// {"itemId", "agentId", "stage", "message", "bytes", "total"}.
void write_value(util::json::Ordered& out, const Progress& progress);

} // namespace quv::core
