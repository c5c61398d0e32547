/*
 * Keeps the application's update state in one folder: a record of settings and attempts, a log,
 * and a downloaded bundle waiting to be installed. start() reads the record, works out whether an
 * update has just finished, and tidies the cache where updates are supported. Later changes to the
 * record go through its lock and are written to disk before it is released. store_download() puts
 * a finished download into the cache, from where info() reads it back as the ready release.
 */
#include "app_update/app_update.h"

#include <fmt/format.h>

#include "app_update/update_log.h"
#include "core/files/os_error.h"
#include "core/files/write_atomic.h"
#include "util/json/write.h"

namespace quv::app_update {
namespace {

// The notes of the newest attempt that installed `version`.
std::optional<std::string> notes_of_attempt(const Record& record, const Version& version)
{
    // Attempts are appended, so walking backwards meets the newest first. One whose version does
    // not parse is skipped.
    for (auto attempt = record.attempts.rbegin(); attempt != record.attempts.rend(); ++attempt) {
        auto parsed = parse(attempt->version);
        if (parsed && *parsed == version)
            return attempt->notes;
    }
    return std::nullopt;
}

std::optional<Release> finished_update(const Record& record, const Version& current)
{
    if (!record.last_run_version)
        return std::nullopt;
    auto last = parse(*record.last_run_version);
    // Only a step up counts: 1.2.0 last time and 1.3.0 now is a finished update, while the same
    // version, an older one or a first run without a recorded version is not.
    if (!last || !(current > *last))
        return std::nullopt;
    return Release { current.text(), notes_of_attempt(record, current), std::nullopt };
}

} // namespace

AppUpdate::AppUpdate(std::filesystem::path dir, Version current, std::optional<std::string_view> reason,
    std::optional<Release> just_updated, Record record, std::shared_ptr<const util::time::Clock> clock)
    : m_dir(std::move(dir))
    , m_current(std::move(current))
    , m_reason(reason)
    , m_just_updated(std::move(just_updated))
    , m_clock(std::move(clock))
    , m_record(std::move(record))
{
}

std::shared_ptr<AppUpdate> AppUpdate::start(std::filesystem::path dir, Version current,
    const SupportProbe& probe, std::shared_ptr<const util::time::Clock> clock)
{
    auto reason = support_reason(probe);
    auto record = read_record(dir / "app-update.json");
    // Must come before last_run_version is overwritten below, or both versions would be equal and
    // no update would ever be reported.
    auto just_updated = finished_update(record, current);
    auto current_text = current.text();
    if (!reason && record.last_run_version != current_text) {
        record.last_run_version = current_text;
        // A failed write does not stop the start; the file then keeps the old version, and the
        // next start reports the same update again.
        static_cast<void>(write_record(dir / "app-update.json", record));
    }
    auto update = std::make_shared<AppUpdate>(
        std::move(dir), std::move(current), reason, std::move(just_updated), record, std::move(clock));
    if (reason)
        return update;

    auto updates = update->updates_folder();
    auto kept = read_cache(updates, update->current());
    prune_cache(updates, kept ? &*kept : nullptr);
    if (!record.attempts.empty()) {
        const auto& last = record.attempts.back();
        auto version = parse(last.version);
        // An attempt at 1.3.0 with 1.2.0 still running means the setup did not finish; once 1.3.0
        // runs, nothing is logged.
        if (version && *version > update->current())
            update->log(fmt::format("still on {} after installing {} was started (the setup did not finish)",
                current_text, last.version));
    }
    return update;
}

std::uint64_t AppUpdate::now_millis() const
{
    auto millis = util::time::unix_millis(m_clock->now());
    // A clock set before 1970 gives a negative count, which the cast would turn into a huge one,
    // so it becomes 0.
    return millis < 0 ? 0 : static_cast<std::uint64_t>(millis);
}

Record AppUpdate::record()
{
    auto guard = m_record.lock();
    // When the lock cannot be had, callers get a default record rather than an error; the methods
    // that change the record fail instead.
    if (!guard)
        return Record {};
    return **guard;
}

Status AppUpdate::info()
{
    // A copy taken under the lock, so its attempts can be moved out below without touching the
    // shared record.
    auto record = this->record();
    Status status {
        .reason = m_reason ? std::optional<std::string>(*m_reason) : std::nullopt,
        .current = m_current.text(),
        .auto_update = record.auto_update,
        .last_checked = record.last_checked,
        .attempts = std::move(record.attempts),
        .just_updated = m_just_updated,
        .ready = std::nullopt,
    };
    if (!m_reason)
        if (auto cached = read_cache(updates_folder(), m_current))
            status.ready = cached->release();
    return status;
}

Result<bool> AppUpdate::set_auto(bool enabled)
{
    auto guard = m_record.lock();
    if (!guard)
        return quv::fail(std::string(record_unavailable));
    (*guard)->auto_update = enabled;
    // Written with the lock still held, so that two changes cannot reach the file in the wrong
    // order.
    QUV_TRY(write_record(record_path(), **guard));
    return enabled;
}

Result<Record> AppUpdate::mark_checked()
{
    auto guard = m_record.lock();
    if (!guard)
        return quv::fail(std::string(record_unavailable));
    (*guard)->last_checked = now_millis();
    QUV_TRY(write_record(record_path(), **guard));
    return **guard;
}

Result<Record> AppUpdate::record_attempt(
    std::string version, std::string from, std::optional<std::string> notes)
{
    auto guard = m_record.lock();
    if (!guard)
        return quv::fail(std::string(record_unavailable));
    auto& attempts = (*guard)->attempts;
    attempts.push_back(Attempt { std::move(version), std::move(from), now_millis(), std::move(notes) });
    // The oldest go first: one entry over the limit drops just the front one.
    if (attempts.size() > max_attempts)
        attempts.erase(attempts.begin(), attempts.end() - static_cast<std::ptrdiff_t>(max_attempts));
    QUV_TRY(write_record(record_path(), **guard));
    return **guard;
}

void AppUpdate::log(std::string_view message)
{
    append_log(m_dir / "app-update.log", m_clock->now(), message);
}

std::string AppUpdate::fail(std::string_view op, std::string error)
{
    log(fmt::format("{} failed: {}", op, error));
    // Hands the error back unchanged, so a caller can log it and return it in one expression.
    return error;
}

Result<Release> AppUpdate::store_download(const Update& update)
{
    auto version = parse(update.version);
    // Refused before any file is touched. The bundle's name is built from the parsed version, not
    // from the text received.
    if (!version)
        return quv::fail(std::string(invalid_update_version));
    auto updates = updates_folder();
    Cached cached {
        .version = version->text(),
        .notes = clip_notes(update.notes),
        .date = publication_date(update.raw),
        .file = bundle_file_name(*version),
        .raw = update.raw,
    };
    std::error_code error;
    // The old description goes first and the new one is written last, so a stop in between leaves
    // no description of a bundle that is not in place. A file that is already absent is no error.
    std::filesystem::remove(updates / pending_file, error);
    if (error)
        return quv::fail(core::os_error_text(error));
    // A rename moves the bundle in one step, replacing one of the same name, but works only within
    // one filesystem.
    std::filesystem::rename(download_path(), updates / cached.file, error);
    if (error)
        return quv::fail(core::os_error_text(error));
    prune_cache(updates, &cached);
    QUV_TRY(core::write_atomic(
        updates / pending_file, util::json::write_text(cached, util::json::Layout::pretty)));
    return cached.release();
}

} // namespace quv::app_update
