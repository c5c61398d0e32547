#pragma once

// The frame every change to agent files runs in: validate, write the pending
// record, run the one file-system step, commit the store, clean up. The
// changes themselves (changes.h) supply the step.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_edit/text_layout.h"
#include "core/manager/manager.h"
#include "core/transactions/pending_change.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// The places where a test may cut a transaction short as a crash would: right
// after the pending record is on disk, after the file-system step, and after
// the store's commit; and a recovery, right after it moved a new file aside
// to check it.
enum class CrashPoint { record_written, step_done, committed, moved_aside };

// Test seam: when the hook answers true at a point, the transaction stops
// there and returns `simulated_crash` without any clean-up (the recovery's
// clean-up of the new file stops there). Unset in the application.
using CrashHook = std::function<bool(CrashPoint)>;
void set_crash_hook(CrashHook hook);
[[nodiscard]] bool crash_at(CrashPoint point);
inline constexpr const char* simulated_crash = "simulated crash";

[[nodiscard]] std::filesystem::path pending_path(const Manager& manager);
// Where a switched-off skill waits: the state folder's `disabled/<record id>`.
[[nodiscard]] std::filesystem::path disabled_folder(const Manager& manager, const Installed& record);

[[nodiscard]] Status validate_change(const Manager& manager, const PendingChange& pending);
// The same against the agents' folders as `machine` finds them.
[[nodiscard]] Status validate_change(const Manager& manager, const PendingChange& pending, const Machine& machine);
// Writes the pending record as `pending` tells it.
[[nodiscard]] Status save_pending(const Manager& manager, const PendingChange& pending);
// Records the change in the store and saves it; on failure the store in
// memory is as before and the save's failure is answered as it is.
[[nodiscard]] Status record_change(Manager& manager, const PendingChange& pending);
// `record_change` of a change made in the agent's files, whose pending record
// stays for recovery when the save fails; that failure is told by
// `record_waits_text`.
[[nodiscard]] Status commit_change(Manager& manager, const PendingChange& pending);
// Deletes a working folder that still holds exactly the recorded skill, then
// the pending record.
[[nodiscard]] Status finish_change(const Manager& manager, const PendingChange& pending);

// Frame steps around `step`, which runs the change's own checks and its one
// file-system step. `clean_up`, where given, runs once the change is
// committed, before the record goes: while it fails the record stays, for
// the next start to settle as a change made, and the change succeeds all
// the same, as with any clean-up.
[[nodiscard]] Status run_transaction(Manager& manager, const PendingChange& pending,
    const std::function<Status()>& step, const std::function<Status()>& clean_up = {});

inline constexpr const char* changed_by_another
    = "Ayar dosyası başka bir uygulama tarafından değiştirildi. Tekrar deneyin.";

enum class ConfigStep { done, file_changed };

// The new text of a configuration file: its pieces in order, and the same
// as splices of the file the change read, where the record can keep them
// (`NewFile::splices`), with the name of the change's copy of that file in
// the backups folder, where it kept one (`NewFile::backup`).
struct NewConfigText {
    std::span<const std::string_view> pieces;
    std::optional<std::vector<config_edit::Splice>> splices;
    std::optional<std::string> backup;
};

// Writes `text` over the configuration file, or deletes it for none,
// provided that the file it replaces still holds `read_before` (none: still
// missing). When it no longer does, the transaction is undone as a failed one
// and the answer is `file_changed`, so that the caller may redo its edit on
// the file's new content.
[[nodiscard]] Result<ConfigStep> run_config_change(Manager& manager, const PendingChange& pending,
    const std::filesystem::path& path, std::optional<std::string_view> read_before,
    std::optional<NewConfigText> text);

// The file-system step of a skill change: moves the skill folder
// (`move_folder`). A move into place that reserves its destination first
// notes the reservation in the pending record before it takes its place.
[[nodiscard]] Status move_skill_folder(const Manager& manager, const PendingChange& pending,
    const std::filesystem::path& from, const std::filesystem::path& to);

// Moves a skill folder whose fingerprint still equals the record's hash.
[[nodiscard]] Status run_skill_move(Manager& manager, const PendingChange& pending, const Installed& record,
    const std::filesystem::path& from, const std::filesystem::path& to);

// Deletes one file; a missing file is a failure too. A failure is told as
// `failure_in` of its folder: in the application's words where the folder
// or the file refuses the removal.
[[nodiscard]] Status delete_file(const std::filesystem::path& path);

} // namespace quv::core::transactions
