#pragma once

// The outbox text, `outbox.jsonl`: one compact entry per line, oldest first.
// Pure functions over text and lists; the store reads and writes the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/entry.h"

namespace quv::reports {

// Entries older than this many milliseconds leave the outbox unless pending.
inline constexpr std::int64_t outbox_max_age_ms = 7'776'000'000;
inline constexpr std::size_t outbox_max_entries = 20'000;

// Makes room in `entries` for as many more as `text` can hold lines of at
// least 16 bytes, which no entry or report line is shorter than, so that
// taking them in moves the list at most once.
void reserve_for_lines(std::vector<Entry>& entries, std::string_view text);

// The entries of the file's lines, in file order. A line that is not UTF-8,
// does not read as an entry or has no valid report id is skipped; it costs
// only itself.
[[nodiscard]] std::vector<Entry> parse_outbox(std::string_view text);

// Drops old entries that are not pending, then trims the list to the
// maximum: first the oldest entries that are not pending, then the oldest of
// any status.
void prune_outbox(std::vector<Entry>& entries, std::int64_t now_ms);

// One compact line per entry, each ended by a line feed.
[[nodiscard]] std::string outbox_text(const std::vector<Entry>& entries);

// Newest first by the report's `at` (a whole number, else 0), then by
// `receivedAt`; at most `limit` entries, the limit taken between 1 and 1,000.
[[nodiscard]] std::vector<Entry> newest_entries(std::vector<Entry> entries, std::uint64_t limit);

} // namespace quv::reports
