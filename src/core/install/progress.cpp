/*
 * Hands install progress to an optional callback, stamped with the item's and agent's ids, and
 * writes it as JSON.
 */
#include "core/install/progress.h"

namespace quv::core {

void report_progress(const ProgressReporter& reporter, std::string_view stage, std::string_view message,
    std::uint64_t bytes, std::optional<std::uint64_t> total)
{
    // Callers may report without checking whether anyone listens.
    if (!reporter.callback)
        return;
    reporter.callback(Progress {
        reporter.item_id, reporter.agent_id, std::string(stage), std::string(message), bytes, total });
}

// The sink holds a reference to `reporter`, not a copy, so the reporter must outlive it.
ProgressSink progress_sink(const ProgressReporter& reporter)
{
    return
        [&reporter](std::string_view stage, std::string_view message, std::uint64_t bytes,
            std::optional<std::uint64_t> total) { report_progress(reporter, stage, message, bytes, total); };
}

// Whatever `out` held before is replaced by a new object.
void write_value(util::json::Ordered& out, const Progress& progress)
{
    out = util::json::Ordered::object();
    out["itemId"] = progress.item_id;
    out["agentId"] = progress.agent_id;
    out["stage"] = progress.stage;
    out["message"] = progress.message;
    out["bytes"] = progress.bytes;
    util::json::write_value(out["total"], progress.total);
}

} // namespace quv::core
