/*
 * Loads and saves the report store's files and answers the questions built on them. Loads go
 * through read_state_file and then a parser for that file's text; saves go through the atomic
 * writer. A settings change reads the file, alters the copy and writes it back, so two changes
 * must not overlap. A pending deletion, read from the measurement file, overrides the upload
 * setting.
 */
#include "reports/reports.h"

#include <algorithm>
#include <system_error>

#include "core/files/read_optional.h"
#include "core/files/write_atomic.h"
#include "reports/outbox.h"
#include "util/json/read.h"
#include "util/text/utf8.h"

namespace quv::reports {
namespace {

bool is_file(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code form answers false for a missing or unreachable path instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

// The one flag of the measurement state that the report settings look at.
struct DeletionFlag {
    bool deletion_pending { false };

    static const util::json::Table<DeletionFlag> json_table;
};

constexpr util::json::Record<DeletionFlag, 1> deletion_flag_record { "struct State",
    { util::json::field<&DeletionFlag::deletion_pending>(
        "deletion_pending", util::json::Presence::defaulted) } };

const util::json::Table<DeletionFlag> DeletionFlag::json_table = deletion_flag_record;

} // namespace

Reports::Reports(const std::filesystem::path& home, const std::filesystem::path& support)
    : m_inbox_root(home / ".quv" / "reports")
    , m_state(reports_folder(support))
{
}

std::string Reports::read_state_file(const char* name) const
{
    auto text = core::read_optional(m_state / name);
    // The outer result fails on a read error and the inner value is absent for a missing file;
    // both end as empty text, so callers cannot tell them apart.
    return text && *text ? std::move(**text) : std::string();
}

Settings Reports::settings() const
{
    return settings_of_text(read_state_file("settings.json"));
}

Status Reports::write_pretty(const char* name, const util::json::Ordered& value) const
{
    return core::write_atomic(m_state / name, util::json::to_text(value, util::json::Layout::pretty));
}

Status Reports::save_settings(const Settings& settings) const
{
    return write_pretty("settings.json", util::json::to_json(settings));
}

Result<Settings> Reports::set_collect(bool on) const
{
    Settings changed = settings();
    changed.collect = on;
    QUV_TRY(save_settings(changed));
    return settings();
}

Result<Settings> Reports::set_agent_collect(std::string_view agent_id, bool on) const
{
    Settings changed = settings();
    // Erased in both cases, so that switching off twice keeps one entry. With "b" already off,
    // switching "a" off gives "a", "b".
    std::erase(changed.off_agents, agent_id);
    if (on) {
        // Switching one agent on turns the general switch on as well, and the other agents in the
        // list stay off. Switching one off leaves `collect` alone.
        changed.collect = true;
    } else {
        changed.off_agents.emplace_back(agent_id);
        std::ranges::sort(changed.off_agents);
    }
    QUV_TRY(save_settings(changed));
    return settings();
}

bool Reports::deletion_pending() const
{
    // Text that is missing or does not read counts as no pending deletion.
    auto flag = util::json::read_text<DeletionFlag>(read_state_file("measurement.json"));
    return flag && flag->deletion_pending;
}

bool Reports::upload_enabled() const
{
    // The measurement file is read only when the setting itself is on.
    return settings().upload && !deletion_pending();
}

Result<bool> Reports::set_upload_enabled(bool on) const
{
    // Switching off is not held up by a pending deletion.
    if (on && deletion_pending())
        return fail(std::string(deletion_pending_text));
    Settings changed = settings();
    changed.upload = on;
    QUV_TRY(save_settings(changed));
    return on;
}

InboxState Reports::inbox_state() const
{
    return inbox_state_of_text(read_state_file("inbox.json"));
}

Status Reports::save_inbox_state(const InboxState& state) const
{
    return write_pretty("inbox.json", util::json::to_json(state));
}

std::vector<Entry> Reports::outbox() const
{
    return parse_outbox(read_state_file("outbox.jsonl"));
}

Status Reports::save_outbox(std::vector<Entry> entries, std::int64_t now_ms) const
{
    std::filesystem::path path = m_state / "outbox.jsonl";
    // A list taken from outbox() is empty after a read error just as for a missing file, so the
    // file is read once more here to tell the two apart. A missing file passes, and the write
    // below creates it.
    if (auto readable = core::read_optional(path); !readable)
        return fail(readable.error());
    prune_outbox(entries, now_ms);
    return core::write_atomic(path, outbox_text(entries));
}

std::vector<Entry> Reports::list(std::uint64_t limit) const
{
    return newest_entries(outbox(), limit);
}

bool Reports::registered() const
{
    // Looks only for the files and does not open them, so an `install.bin` whose credentials
    // cannot be unsealed still counts.
    return m_unsealed_credentials || is_file(m_state / "install.bin") || is_file(m_state / "install.json");
}

Summary Reports::summary() const
{
    Summary summary = summarize(outbox(), inbox_state());
    summary.upload_enabled = upload_enabled();
    summary.registered = registered();
    // A path's native bytes need not be UTF-8, so this text is for showing and may differ from the
    // real path.
    summary.inbox = util::text::lossy_utf8(inbox_dir().native());
    return summary;
}

} // namespace quv::reports
