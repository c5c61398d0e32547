/*
 * Turns a report entry into one line of JSON and reads its status back. The field record drives
 * both the JSON table and entry_line, which copies the report's text unparsed and appends the
 * other fields. That text must therefore already be valid JSON without line breaks.
 */
#include "reports/entry.h"

#include <algorithm>
#include <array>
#include <span>

#include "util/json/read.h"

namespace quv::reports {
namespace {

using util::json::Emit;
using util::json::field;
using util::json::Presence;

// The position is the enum value in both directions, so the order must match EntryStatus.
constexpr std::array<std::string_view, 4> status_texts = { "pending", "sent", "rejected", "local" };

// The report comes first: the line writer puts its text in ahead of the rest.
constexpr util::json::Record<Entry, 7> entry_record { "struct Entry",
    {
        field<&Entry::report>("report"),
        field<&Entry::status>("status"),
        field<&Entry::attempts>("attempts", Presence::defaulted),
        field<&Entry::received_at>("receivedAt"),
        field<&Entry::next_attempt_at>("nextAttemptAt", Presence::optional, Emit::when_present),
        field<&Entry::sent_at>("sentAt", Presence::optional, Emit::when_present),
        field<&Entry::error>("error", Presence::optional, Emit::when_present),
    } };

bool id_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

std::string_view status_text(EntryStatus status)
{
    return status_texts[static_cast<std::size_t>(status)];
}

bool valid_report_id(std::string_view id)
{
    return id.size() >= 8 && id.size() <= 64 && std::ranges::all_of(id, id_character);
}

std::string entry_line(const Entry& entry)
{
    // The report goes in as its text, unparsed; the other fields after it,
    // in order.
    util::json::Ordered rest = util::json::Ordered::object();
    // Skipping the first field relies on the report standing first in the record.
    for (const auto& field : std::span(entry_record.fields).subspan(1)) {
        if (field.emit == Emit::always || field.present(entry))
            field.write(rest[std::string(field.key)], entry);
    }
    std::string others = util::json::to_text(rest);
    std::string line;
    // The 11 covers the ten characters of the opening and the comma, so the line fits without
    // growing.
    line.reserve(entry.report.text().size() + others.size() + 11);
    line += "{\"report\":";
    line += entry.report.text();
    // More than the two characters of "{}" means there are fields to add. Their opening brace is
    // dropped: a report {"a":1} and {"status":"sent"} give {"report":{"a":1},"status":"sent"}.
    if (others.size() > 2) {
        line += ',';
        line.append(others, 1, std::string::npos);
    } else {
        line += '}';
    }
    return line;
}

Status read_value(util::json::Value& value, EntryStatus& out, util::json::Cursor& cursor)
{
    // Taken before the value is read; its end is the position given with an unknown status.
    std::string_view raw = value.raw_json_token();
    std::string text;
    QUV_TRY(util::json::read_value(value, text, cursor));
    auto found = std::ranges::find(status_texts, text);
    if (found == status_texts.end())
        return fail(cursor.unknown_variant(text, status_texts, raw.data() + raw.size()));
    out = static_cast<EntryStatus>(found - status_texts.begin());
    return {};
}

const util::json::Table<Entry> Entry::json_table = entry_record;

void write_value(util::json::Ordered& out, EntryStatus status)
{
    out = std::string(status_text(status));
}

} // namespace quv::reports
