#pragma once

// The local statistics over the whole outbox, the answer of `reports_summary`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/entry.h"
#include "reports/inbox_state.h"
#include "reports/stat.h"

namespace quv::reports {

struct Summary {
    bool upload_enabled { false };
    bool registered { false };
    std::string inbox;
    std::uint64_t total { 0 };
    std::uint64_t pending { 0 };
    std::uint64_t sent { 0 };
    std::uint64_t rejected { 0 };
    std::uint64_t local { 0 };
    std::uint64_t invalid_lines { 0 };
    std::optional<IngestStats> last_ingest;
    std::optional<SyncReport> last_sync;
    Stat overall;
    std::vector<Stat> agents;
    std::vector<Stat> skills;
};

// The counts and statistics of `entries`; the flags, the inbox text and the
// inbox bookkeeping are left for the caller.
[[nodiscard]] Summary summarize(const std::vector<Entry>& entries, const InboxState& inbox);

void write_value(util::json::Ordered& out, const Summary& summary);

} // namespace quv::reports
