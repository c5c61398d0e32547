#pragma once

// `inbox.json` in the report state folder: how far each inbox file has been
// read, how many inbox lines could not be used, and the outcomes of the last
// ingest and the last upload.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json/record.h"

namespace quv::reports {

struct IngestStats {
    std::uint64_t added { 0 };
    std::uint64_t duplicate { 0 };
    std::uint64_t invalid { 0 };
    std::uint64_t ignored { 0 };

    friend bool operator==(const IngestStats&, const IngestStats&) = default;

    static const util::json::Table<IngestStats> json_table;
};

struct SyncReport {
    // Milliseconds since the Unix epoch.
    std::int64_t at { 0 };
    std::uint64_t attempted { 0 };
    std::uint64_t sent { 0 };
    std::uint64_t rejected { 0 };
    std::uint64_t pending { 0 };
    std::uint64_t accepted { 0 };
    std::uint64_t duplicate { 0 };
    std::optional<std::string> error;

    friend bool operator==(const SyncReport&, const SyncReport&) = default;

    static const util::json::Table<SyncReport> json_table;
};

struct InboxState {
    // Bytes read per inbox file; keys in byte order.
    std::map<std::string, std::uint64_t> offsets;
    std::uint64_t invalid { 0 };
    std::optional<IngestStats> last_ingest;
    std::optional<SyncReport> last_sync;
    // Files whose reading stopped inside a line too long to take in; the
    // rest of that line is passed over up to its line feed.
    std::optional<std::vector<std::string>> skipping;

    friend bool operator==(const InboxState&, const InboxState&) = default;

    static const util::json::Table<InboxState> json_table;
};

// The state of a file's text; anything that does not read gives the default.
[[nodiscard]] InboxState inbox_state_of_text(std::string_view text);

} // namespace quv::reports
