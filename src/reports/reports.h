#pragma once

// The report store: the one object through which the usage reports reach
// their files. It keeps nothing in memory besides its two folders and the
// install credentials no keyring could seal; every operation reads its files
// afresh and writes them whole through the atomic writer. It has no lock of its own: the application keeps the one store
// behind one poisonable mutex and calls it only while holding that.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/credentials.h"
#include "reports/entry.h"
#include "reports/inbox_state.h"
#include "reports/measurement/state.h"
#include "reports/settings.h"
#include "reports/summary.h"
#include "util/result/result.h"

namespace quv::site::vault::keyed {
class KeyStore;
}

namespace quv::reports {

namespace measurement::inventory {
struct Snapshot;
}
struct SkillIndex;

inline constexpr std::string_view deletion_pending_text = "Wait for the measurement deletion to finish.";
inline constexpr std::string_view reports_broken_text = "Could not access reports.";

// The report store's own folder: `reports` in the application support folder.
[[nodiscard]] inline std::filesystem::path reports_folder(const std::filesystem::path& support)
{
    return support / "reports";
}

class Reports {
public:
    // The inbox root `<home>/.quv/reports` and the state folder
    // `<support>/reports`; creates neither.
    Reports(const std::filesystem::path& home, const std::filesystem::path& support);

    const std::filesystem::path& inbox_root() const { return m_inbox_root; }
    std::filesystem::path inbox_dir() const { return m_inbox_root / "inbox"; }
    const std::filesystem::path& state_dir() const { return m_state; }

    // Defaults when the file is missing or does not read.
    [[nodiscard]] Settings settings() const;
    [[nodiscard]] Status save_settings(const Settings& settings) const;
    // Each answers the settings read back from the file.
    [[nodiscard]] Result<Settings> set_collect(bool on) const;
    [[nodiscard]] Result<Settings> set_agent_collect(std::string_view agent_id, bool on) const;

    // `upload` of the settings, and false while a measurement deletion is
    // pending.
    [[nodiscard]] bool upload_enabled() const;
    // Switching on during a pending deletion fails and changes nothing.
    [[nodiscard]] Result<bool> set_upload_enabled(bool on) const;

    // Takes in the new lines of the agents' inbox files: each usable one
    // becomes a kept report in the outbox (once, by its id) and, while
    // measurement is on, measurement events; files read to their end and
    // idle for two days move to `processed` (ingest.cpp).
    [[nodiscard]] Result<IngestStats> queue_task_reports(const SkillIndex& index, std::int64_t now) const;

    [[nodiscard]] InboxState inbox_state() const;
    [[nodiscard]] Status save_inbox_state(const InboxState& state) const;

    // The outbox in file order; empty when it cannot be read.
    [[nodiscard]] std::vector<Entry> outbox() const;
    // Prunes the entries and writes them. An outbox that exists but cannot
    // be read is never replaced: the read's error is the answer, so that the
    // entries it holds are not lost to a list that missed them.
    [[nodiscard]] Status save_outbox(std::vector<Entry> entries, std::int64_t now_ms) const;

    [[nodiscard]] std::vector<Entry> list(std::uint64_t limit) const;
    [[nodiscard]] Summary summary() const;

    // Whether install credentials exist, sealed, in their older plain form
    // or kept for this run.
    [[nodiscard]] bool registered() const;
    // Install credentials (stored_credentials.cpp), sealed with keys of
    // `keys`. Unreadable, foreign or unopenable `install.bin` counts as
    // none, and then the credentials kept for this run serve; valid
    // credentials of an older plain `install.json` are sealed into
    // `install.bin`, and the plain file goes once that worked.
    [[nodiscard]] std::optional<Credentials> credentials(site::vault::keyed::KeyStore& keys);
    // Seals the credentials into `install.bin`. When that fails they are
    // kept in memory for the rest of the run all the same, so that the
    // install does not register again at every send; the error still comes
    // back.
    [[nodiscard]] Status save_credentials(site::vault::keyed::KeyStore& keys, const Credentials& credentials);
    // Drops the credentials kept for this run and removes `install.bin`,
    // then `install.json`; a missing file is no error.
    [[nodiscard]] Status forget_credentials();
    // The move of an older `install.json` when the store is made; says on
    // standard error why it stays when it cannot be sealed.
    void adopt_legacy_credentials(site::vault::keyed::KeyStore& keys);
    // The time of `registration-retry.json` before which the install does
    // not ask the site to register it; 0 when the file holds no integer.
    [[nodiscard]] std::int64_t registration_retry_at() const;
    [[nodiscard]] Status save_registration_retry(std::int64_t at) const;

    // Whether `measurement.json` holds a pending deletion.
    [[nodiscard]] bool deletion_pending() const;

    // Measurement (measurement_state.cpp). Times are milliseconds since the
    // Unix epoch.

    // The defaults when `measurement.json` is missing or does not read.
    [[nodiscard]] measurement::State measurement_state() const;
    // Writes the state with its queue capped.
    [[nodiscard]] Status save_measurement_state(measurement::State state) const;
    [[nodiscard]] measurement::Status measurement_status() const;
    // Switching on fails while a deletion is pending.
    [[nodiscard]] Result<measurement::Status> set_measurement_enabled(bool enabled) const;
    // Switches measurement and report upload off, drops everything kept for
    // measurement and, when the install is registered, leaves the deletion
    // request pending for the measurement loop.
    [[nodiscard]] Result<measurement::Status> request_measurement_forget(std::int64_t now) const;
    // Queues an install made by this application; does nothing while
    // measurement is off or for an agent nobody knows.
    [[nodiscard]] Status observe_app_install(
        std::string_view reference, std::string_view agent, std::int64_t now) const;
    // Queues a usefulness vote for an item measurement has seen.
    [[nodiscard]] Status queue_feedback(std::string_view reference, const std::optional<std::string>& agent,
        bool useful, std::int64_t now) const;
    // Notes a project folder the finder inspected, for later inventories;
    // only while measurement is on.
    [[nodiscard]] Status observe_project(const std::filesystem::path& path) const;
    // Empty when `measurement-projects.json` is missing or does not read.
    [[nodiscard]] std::vector<std::filesystem::path> measurement_projects() const;
    [[nodiscard]] Status remove_measurement_projects() const;
    // Compares a scan with the stored inventory and queues an install or
    // uninstall event for each difference; the stored items of an agent the
    // scan could not read completely are kept. Nothing is written when
    // nothing changed, or while measurement is off.
    [[nodiscard]] Status record_inventory(measurement::inventory::Snapshot snapshot, std::int64_t now) const;

private:
    [[nodiscard]] std::optional<Credentials> sealed_credentials(site::vault::keyed::KeyStore& keys) const;
    // The credentials of `install.json` and how sealing them went; none
    // when it holds no valid ones.
    [[nodiscard]] std::optional<std::pair<Credentials, Status>> move_legacy_credentials(
        site::vault::keyed::KeyStore& keys);
    // The text of a file of the state folder; empty when it is missing or
    // cannot be read.
    [[nodiscard]] std::string read_state_file(const char* name) const;
    [[nodiscard]] Status write_pretty(const char* name, const util::json::Ordered& value) const;

    std::filesystem::path m_inbox_root;
    std::filesystem::path m_state;
    // Credentials the site issued or the plain file held that could not be
    // sealed: they last until the process ends.
    std::optional<Credentials> m_unsealed_credentials;
};

} // namespace quv::reports
