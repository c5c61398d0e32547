#pragma once

// The one state every update command shares: whether this copy may update
// itself, the update record, the update found by the last check, the busy
// flag of checks and downloads, and the update log. Created once at start-up;
// its files live in the application support folder.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app_update/cache.h"
#include "app_update/record.h"
#include "app_update/status.h"
#include "app_update/support.h"
#include "app_update/update.h"
#include "app_update/version.h"
#include "util/result/result.h"
#include "util/sync/poisonable.h"
#include "util/time/clock.h"

namespace quv::app_update {

inline constexpr std::string_view record_unavailable = "Update record is unavailable.";
inline constexpr std::string_view invalid_update_version = "The update has an invalid version.";

class AppUpdate {
public:
    // Decides the support reason, reads the record, notices a finished update,
    // notes the running version, prunes the cache and logs an install that
    // did not finish. Cannot fail: unreadable files read as their defaults
    // and write failures are ignored.
    static std::shared_ptr<AppUpdate> start(std::filesystem::path dir, Version current,
        const SupportProbe& probe, std::shared_ptr<const util::time::Clock> clock);

    const std::filesystem::path& dir() const { return m_dir; }
    std::filesystem::path updates_folder() const { return updates_folder_in(m_dir); }
    // The downloaded bundles and `pending.json`: `updates` in `dir`.
    static std::filesystem::path updates_folder_in(const std::filesystem::path& dir)
    {
        return dir / "updates";
    }
    const Version& current() const { return m_current; }
    const std::optional<std::string_view>& reason() const { return m_reason; }
    const std::optional<Release>& just_updated() const { return m_just_updated; }

    // A copy of the record; the default record when its lock is broken.
    Record record();
    Status info();

    // Each stores its change, then writes the record; a write failure is
    // answered while the change stays in memory.
    Result<bool> set_auto(bool enabled);
    Result<Record> mark_checked();
    Result<Record> record_attempt(std::string version, std::string from, std::optional<std::string> notes);

    void log(std::string_view message);
    // Logs "<op> failed: <error>" and answers the error itself.
    std::string fail(std::string_view op, std::string error);

    // Where a download streams to (`download_file` in the updates folder).
    std::filesystem::path download_path() const { return updates_folder() / download_file; }

    // Replaces the cache with a downloaded, verified bundle, moved from
    // `download_path()` (flushed to the device by the download): the old
    // description goes first, then the bundle takes its name, the rest of
    // the folder is emptied and the new description is written atomically.
    Result<Release> store_download(const Update& update);

    // The update found by the last check in this run.
    util::sync::Poisonable<std::optional<Update>>& stored_update() { return m_update; }
    // Held by a running check or download.
    std::atomic<bool>& busy() { return m_busy; }

    AppUpdate(std::filesystem::path dir, Version current, std::optional<std::string_view> reason,
        std::optional<Release> just_updated, Record record, std::shared_ptr<const util::time::Clock> clock);

private:
    std::uint64_t now_millis() const;
    std::filesystem::path record_path() const { return m_dir / "app-update.json"; }

    std::filesystem::path m_dir;
    Version m_current;
    std::optional<std::string_view> m_reason;
    std::optional<Release> m_just_updated;
    std::shared_ptr<const util::time::Clock> m_clock;
    util::sync::Poisonable<Record> m_record;
    util::sync::Poisonable<std::optional<Update>> m_update;
    std::atomic<bool> m_busy { false };
};

} // namespace quv::app_update
