/*
 * Describes how the inbox bookkeeping appears as JSON and reads it back from text. Each record
 * pairs members with their keys, and the tables of the two smaller structs serve the optional
 * parts of InboxState. Text that does not read is answered with a fresh state instead of an error.
 */
#include "reports/inbox_state.h"

#include "util/json/read.h"

namespace quv::reports {
namespace {

using util::json::Emit;
using util::json::field;
using util::json::Presence;

constexpr util::json::Record<IngestStats, 4> ingest_stats_record { "struct IngestStats",
    {
        field<&IngestStats::added>("added"),
        field<&IngestStats::duplicate>("duplicate"),
        field<&IngestStats::invalid>("invalid"),
        field<&IngestStats::ignored>("ignored"),
    } };

constexpr util::json::Record<SyncReport, 8> sync_report_record { "struct SyncReport",
    {
        field<&SyncReport::at>("at"),
        field<&SyncReport::attempted>("attempted"),
        field<&SyncReport::sent>("sent"),
        field<&SyncReport::rejected>("rejected"),
        field<&SyncReport::pending>("pending"),
        field<&SyncReport::accepted>("accepted"),
        field<&SyncReport::duplicate>("duplicate"),
        field<&SyncReport::error>("error", Presence::optional, Emit::when_present),
    } };

// Every key may be missing, so a text that holds only some of them still reads. The list of
// skipped files is written only while it is set.
constexpr util::json::Record<InboxState, 5> inbox_state_record { "struct InboxState",
    {
        field<&InboxState::offsets>("offsets", Presence::defaulted),
        field<&InboxState::invalid>("invalid", Presence::defaulted),
        field<&InboxState::last_ingest>("lastIngest", Presence::defaulted),
        field<&InboxState::last_sync>("lastSync", Presence::defaulted),
        field<&InboxState::skipping>("skipping", Presence::defaulted, Emit::when_present),
    } };

} // namespace

const util::json::Table<IngestStats> IngestStats::json_table = ingest_stats_record;

const util::json::Table<SyncReport> SyncReport::json_table = sync_report_record;

const util::json::Table<InboxState> InboxState::json_table = inbox_state_record;

InboxState inbox_state_of_text(std::string_view text)
{
    auto read = util::json::read_text<InboxState>(text);
    // The fallback has no offsets, so the next ingest starts every file at byte 0. Reports still
    // in the outbox are then recognised by their id and counted as duplicates.
    return read ? std::move(*read) : InboxState {};
}

} // namespace quv::reports
