#pragma once

// One kept task report in the outbox, `outbox.jsonl`, with its upload state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "reports/report.h"
#include "util/json/record.h"

namespace quv::reports {

enum class EntryStatus {
    pending, // waiting to be uploaded
    sent, // taken by the service
    rejected, // refused for good
    local, // kept on this machine, never uploaded
};

[[nodiscard]] std::string_view status_text(EntryStatus status);

struct Entry {
    // The report record as the ingest built it.
    Report report;
    EntryStatus status { EntryStatus::pending };
    std::uint32_t attempts { 0 };
    // Milliseconds since the Unix epoch, as all times below.
    std::int64_t received_at { 0 };
    std::optional<std::int64_t> next_attempt_at;
    std::optional<std::int64_t> sent_at;
    std::optional<std::string> error;

    friend bool operator==(const Entry&, const Entry&) = default;

    static const util::json::Table<Entry> json_table;
};

// 8 to 64 characters, each an ASCII letter, digit, "-" or "_".
[[nodiscard]] bool valid_report_id(std::string_view id);

// The entry as one compact line of the outbox, without the line feed.
[[nodiscard]] std::string entry_line(const Entry& entry);

[[nodiscard]] Status read_value(util::json::Value& value, EntryStatus& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, EntryStatus status);

} // namespace quv::reports
