/*
 * Runs the check, download and install commands, which refuse first when updates are off. A check
 * puts the update it finds into the shared state; a download takes it from there, streams the
 * bundle to the partial file, reads it back, verifies it and stores it in the cache. An install
 * works from the cache and needs the found update only when it is of the same version. Check and
 * download exclude each other through one busy flag, while an install relies on the workspace lock
 * and the running install jobs.
 */
#include "app_update/commands/update_commands.h"

#include <fmt/format.h>

#include "core/files/folder_owner.h"
#include "core/files/remove_on_exit.h"
#include "util/json/write.h"

namespace quv::app_update {
namespace {

// Clears `busy` on every way out of a check or download.
class BusyHold {
public:
    explicit BusyHold(std::atomic<bool>& busy)
        : m_busy(busy)
    {
    }
    ~BusyHold() { m_busy.store(false, std::memory_order_release); }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

private:
    std::atomic<bool>& m_busy;
};

quv::Status updates_on(const AppUpdate& state)
{
    if (state.reason())
        return fail(fmt::format("Updates are off ({}).", *state.reason()));
    return {};
}

bool take_busy(AppUpdate& state)
{
    // Setting the flag and reading its old value are one step, so of two callers arriving together
    // only one sees false and goes on.
    return !state.busy().exchange(true, std::memory_order_acq_rel);
}

Result<std::optional<Update>> stored_update(AppUpdate& state)
{
    auto guard = state.stored_update().lock();
    if (!guard)
        return fail(std::string(update_state_unavailable));
    // Answers a copy, so the lock is released on return and is not held during a long transfer or
    // install.
    return **guard;
}

quv::Status store_update(AppUpdate& state, std::optional<Update> update)
{
    auto guard = state.stored_update().lock();
    if (!guard)
        return fail(std::string(update_state_unavailable));
    **guard = std::move(update);
    return {};
}

// A failure of the updater's transfer is logged, unless the quit cut it: that
// says nothing about the site or the update, and nobody reads the answer.
std::string transfer_failure(AppUpdate& state, const Updater& updater, std::string_view op, std::string error)
{
    if (updater.stopped())
        return error;
    return state.fail(op, std::move(error));
}

// Compares parsed versions rather than their text. A version that does not parse equals nothing,
// not even itself.
bool same_version(std::string_view left, std::string_view right)
{
    auto a = parse(left);
    auto b = parse(right);
    return a && b && *a == *b;
}

// Sends "app-update-progress" once per `progress_step` bytes and when the
// declared total is reached.
class ProgressEvents {
public:
    ProgressEvents(dispatch::CommandContext& context, std::string version)
        : m_context(context)
        , m_version(std::move(version))
    {
    }

    void received(std::uint64_t length, std::optional<std::uint64_t> total)
    {
        m_downloaded += length;
        // Steps count from the last event sent, not from fixed multiples. With pieces of 50,000
        // bytes and a total of 320,000, events go out at 150,000, at 300,000 and, because the
        // total is reached, at 320,000. Without a declared total, a last stretch shorter than a
        // step sends no event.
        if (m_downloaded - m_last_event < progress_step && !(total && m_downloaded == *total))
            return;
        m_last_event = m_downloaded;
        dispatch::AnswerValue payload = dispatch::AnswerValue::object();
        payload["version"] = m_version;
        payload["downloaded"] = m_downloaded;
        util::json::write_value(payload["total"], total);
        m_context.emit("app-update-progress", std::move(payload));
    }

private:
    dispatch::CommandContext& m_context;
    std::string m_version;
    std::uint64_t m_downloaded { 0 };
    std::uint64_t m_last_event { 0 };
};

} // namespace

Result<dispatch::AnswerValue> check_for_update(UpdateServices& services)
{
    auto& state = *services.state;
    QUV_TRY(updates_on(state));
    if (!take_busy(state))
        return fail(std::string(check_running));
    // Made only once the flag is taken: on the refusing path above, its destructor would clear the
    // flag that another check or download still holds.
    BusyHold hold(state.busy());

    auto found = services.updater->check();
    if (!found)
        return fail(transfer_failure(state, *services.updater, "check", std::move(found).error()));
    // Reached only after a check that succeeded. A failure to write the record is dropped, since
    // the answer of the check is still good.
    static_cast<void>(state.mark_checked());
    if (!*found) {
        // With nothing newer on offer, an earlier download goes, and so does the update an earlier
        // check stored, so that a later download asks for a new check.
        prune_cache(state.updates_folder(), nullptr);
        QUV_TRY(store_update(state, std::nullopt));
        return dispatch::AnswerValue(nullptr);
    }
    // Built before the found update is moved into the shared state below, as its fields are empty
    // or unspecified after that.
    Release release { (*found)->version, clip_notes((*found)->notes), publication_date((*found)->raw) };
    state.log(fmt::format("{} is available (running {})", release.version, state.current().text()));
    QUV_TRY(store_update(state, std::move(*found)));
    return util::json::to_json(release);
}

Result<dispatch::AnswerValue> download_update(UpdateServices& services, dispatch::CommandContext& context)
{
    auto& state = *services.state;
    QUV_TRY(updates_on(state));
    if (!take_busy(state))
        return fail(std::string(check_running));
    BusyHold hold(state.busy());

    auto update = QUV_TRY(stored_update(state));
    if (!update)
        return fail(std::string(check_first));
    // A bundle already stored for this version is answered at once, without a transfer or progress
    // events.
    if (auto cached = read_cache(state.updates_folder(), state.current());
        cached && same_version(cached->version, update->version))
        return util::json::to_json(cached->release());

    if (auto made = core::make_folders(state.updates_folder()); !made)
        return fail(state.fail("download", made.error()));
    // A download that was not stored goes, whatever stopped it.
    core::RemoveOnExit partial(state.download_path());
    ProgressEvents progress(context, update->version);
    auto downloaded = services.updater->download(*update, state.download_path(),
        [&progress](
            std::uint64_t length, std::optional<std::uint64_t> total) { progress.received(length, total); });
    if (!downloaded)
        return fail(transfer_failure(state, *services.updater, "download", std::move(downloaded).error()));
    // The bundle is read back from the file, so verification covers what reached the disk, and the
    // size limit applies here as it does at install.
    auto archive = read_bundle(state.download_path());
    if (!archive)
        return fail(state.fail("download", std::move(archive).error()));
    if (auto verified = services.updater->verify(*update, *archive); !verified)
        return fail(state.fail("download", std::move(verified).error()));
    auto release = state.store_download(*update);
    if (!release)
        return fail(state.fail("saving the download", std::move(release).error()));
    state.log(fmt::format("{} downloaded and verified ({} bytes)", release->version, archive->size()));
    return util::json::to_json(*release);
}

Result<dispatch::AnswerValue> install_update(UpdateServices& services)
{
    auto& state = *services.state;
    QUV_TRY(updates_on(state));
    // Held until the restart, so that no install or removal of agent files
    // is cut off by it; a broken lock blocks nothing.
    auto workspace = services.workspace->try_lock();
    if ((!workspace && workspace.error() == util::sync::LockError::Busy) || services.installs->running())
        return fail(std::string(install_running));

    auto cached = read_cache(state.updates_folder(), state.current());
    if (!cached)
        return fail(std::string(nothing_to_install));
    auto update = QUV_TRY(stored_update(state));
    // The update of this run is used only when it describes the cached bundle. After a restart
    // there is none, and after downloading 1.5.0 a further check may have stored 1.6.0; in both
    // cases the update is rebuilt from the manifest saved with the bundle, because the bundle must
    // be verified against its own description.
    if (!update || !same_version(update->version, cached->version)) {
        auto restored = services.updater->restore(cached->raw);
        if (!restored)
            return fail(state.fail("install", std::move(restored).error()));
        // Emptying the cache here lets the next attempt end at nothing_to_install instead of
        // meeting the same stale download.
        if (!*restored) {
            prune_cache(state.updates_folder(), nullptr);
            return fail(state.fail("install", std::string(no_longer_newer)));
        }
        update = std::move(*restored);
    }
    auto archive = read_bundle(state.updates_folder() / cached->file);
    if (!archive) {
        // No install could ever take it, and the next download would only
        // serve it again from the cache: it goes.
        if (archive.error() == bundle_too_large)
            prune_cache(state.updates_folder(), nullptr);
        return fail(state.fail("install", std::move(archive).error()));
    }
    // Recorded before anything is replaced, because the restart ends this process and the next
    // start needs the attempt to tell whether the install finished. If it cannot be written, the
    // install does not begin.
    if (auto recorded = state.record_attempt(cached->version, state.current().text(), cached->notes);
        !recorded)
        return fail(state.fail("install", std::move(recorded).error()));
    state.log(
        fmt::format("installing {} (replacing the application folder, then relaunch)", cached->version));
    // Verified again although the download did so, since the bundle may have lain on disk since an
    // earlier run. The same bytes in memory then go to the install, without another read of the
    // file.
    if (auto verified = services.updater->verify(*update, *archive); !verified)
        return fail(state.fail("install", std::move(verified).error()));
    if (auto installed = services.updater->install(*update, *archive); !installed)
        return fail(state.fail("install", std::move(installed).error()));
    services.restart();
    return dispatch::AnswerValue(nullptr);
}

} // namespace quv::app_update
