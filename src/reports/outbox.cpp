/*
 * Converts the outbox between its text, one JSON entry per line, and a vector of entries, and
 * limits how many are kept or listed. Pruning works in place and takes the front of the vector as
 * the oldest, so entries must stay in the order they were added. newest_entries sorts a copy of
 * its own and leaves that order alone.
 */
#include "reports/outbox.h"

#include <algorithm>

#include "util/json/read.h"
#include "util/text/utf8.h"

namespace quv::reports {
namespace {

constexpr std::uint64_t list_cap = 1'000;
constexpr std::size_t min_line_bytes = 16;
// A rough size of an entry's fields besides its report, in the written line.
constexpr std::size_t entry_overhead_bytes = 128;

} // namespace

void reserve_for_lines(std::vector<Entry>& entries, std::string_view text)
{
    auto lines = static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1;
    // The line count is capped by the text's size, so a run of bare newlines cannot reserve much:
    // 1'600 of them reserve room for 101 entries, not 1'601.
    std::size_t needed = entries.size() + std::min(lines, text.size() / min_line_bytes + 1);
    // Growing at least twofold keeps repeated calls from moving the entries each time.
    if (needed > entries.capacity())
        entries.reserve(std::max(needed, entries.capacity() * 2));
}

std::vector<Entry> parse_outbox(std::string_view text)
{
    // One padded copy serves every line: each line is followed by the rest of
    // the text and the padding, which is all the parser needs past its end.
    simdjson::padded_string padded(text);
    simdjson::ondemand::parser parser;
    std::vector<Entry> entries;
    reserve_for_lines(entries, text);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t line_end = end;
        if (line_end > start && text[line_end - 1] == '\r')
            --line_end;
        std::string_view line = text.substr(start, line_end - start);
        // A line that is not valid UTF-8, does not parse or has a bad report id is skipped alone,
        // and the others are still read.
        if (!line.empty() && util::text::is_valid_utf8(line)) {
            simdjson::padded_string_view view(
                padded.data() + start, line.size(), padded.size() - start + simdjson::SIMDJSON_PADDING);
            auto entry = util::json::read_padded<Entry>(parser, view, util::json::Positions::hidden);
            if (entry && valid_report_id(entry->report.facts().id))
                entries.push_back(std::move(*entry));
        }
        start = end + 1;
    }
    return entries;
}

void prune_outbox(std::vector<Entry>& entries, std::int64_t now_ms)
{
    std::erase_if(entries, [now_ms](const Entry& entry) {
        return entry.status != EntryStatus::pending && entry.received_at <= now_ms - outbox_max_age_ms;
    });
    if (entries.size() <= outbox_max_entries)
        return;
    std::size_t excess = entries.size() - outbox_max_entries;
    // Finished entries make room before pending ones. `excess` is captured by reference because
    // the algorithm may copy the lambda.
    std::erase_if(entries, [&excess](const Entry& entry) {
        if (excess == 0 || entry.status == EntryStatus::pending)
            return false;
        --excess;
        return true;
    });
    // Still too many means that only pending entries are left, and the oldest go. With 5 too many
    // and 3 finished, 2 pending ones are lost here.
    if (entries.size() > outbox_max_entries)
        entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(entries.size() - outbox_max_entries));
}

std::string outbox_text(const std::vector<Entry>& entries)
{
    std::size_t size = 0;
    for (const auto& entry : entries)
        size += entry.report.text().size() + entry_overhead_bytes;
    std::string text;
    text.reserve(size);
    for (const auto& entry : entries) {
        text += entry_line(entry);
        text += '\n';
    }
    return text;
}

std::vector<Entry> newest_entries(std::vector<Entry> entries, std::uint64_t limit)
{
    std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
        std::int64_t at_a = a.report.facts().at, at_b = b.report.facts().at;
        if (at_a != at_b)
            return at_a > at_b;
        return a.received_at > b.received_at;
    });
    // A limit of 0 gives one entry, and 5'000 gives 1'000.
    std::uint64_t keep = std::clamp<std::uint64_t>(limit, 1, list_cap);
    if (entries.size() > keep)
        entries.resize(keep);
    return entries;
}

} // namespace quv::reports
