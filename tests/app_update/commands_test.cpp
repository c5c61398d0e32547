/*
 * Drives the update commands by name through a dispatcher and checks the answers, the files, the
 * log and the calls that reached the fake updater. A check finds an update and keeps it for this
 * run; a download fetches, verifies and stores it; an install takes the stored bundle, records an
 * attempt, verifies again and asks for a restart. After a simulated process restart, the install
 * has to rebuild the update from the stored manifest. Where updates are off or another install is
 * running, the command is refused before it writes to the log.
 */
#include "app_update/commands/bind.h"

#include <future>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app_update/commands/update_commands.h"
#include "core/support/owners.h"
#include "fake_updater.h"
#include "support/command_harness.h"
#include "update_fixture.h"

namespace quv::app_update {
namespace {

using nlohmann::json;
using Ordered = dispatch::AnswerValue;

// The version is copied, not moved, because the manifest in raw needs it as well. The date in an
// answer comes from pub_date in raw.
Update update_to(std::string version, std::optional<std::string> notes = "Fixes")
{
    return Update {
        .version = version,
        .notes = std::move(notes),
        .raw = { { "version", version }, { "pub_date", "2026-03-02T00:00:00Z" } },
        .url = "https://updates.example/archive.tar.gz",
        .signature = "sig",
    };
}

// Joins the files, clock and probe of the update fixture with a dispatcher harness. SetUp binds
// the commands to the harness's dispatcher, which call uses; after restart_process the commands of
// the new state sit on another dispatcher, so such tests must go through call_now.
class UpdateCommandsTest : public UpdateFixture, protected testing::CommandHarness {
protected:
    void SetUp() override { bind(start_update()); }

    void bind(std::shared_ptr<AppUpdate> state)
    {
        update = std::move(state);
        // ASSERT_TRUE returns from the enclosing function, so this helper must return void. The
        // restart callback only counts, which lets a test see that a restart was asked for without
        // ending the process.
        ASSERT_TRUE(bind_update_commands(dispatcher,
            UpdateServices {
                .state = update,
                .updater = updater,
                .workspace = workspace,
                .installs = installs,
                .restart = [this] { ++restarts; },
            }));
    }

    // Starts over as a new process would: a new state over the same folder
    // and a new dispatcher.
    void restart_process()
    {
        // The updater, workspace and install jobs are shared with the state before, so the answers
        // and recorded calls of the fake carry over, while an update found by an earlier check
        // does not.
        fresh = std::make_unique<Fresh>();
        update = start_update();
        ASSERT_TRUE(bind_update_commands(fresh->dispatcher,
            UpdateServices { .state = update,
                .updater = updater,
                .workspace = workspace,
                .installs = installs,
                .restart = [this] { ++restarts; } }));
    }

    // Uses the dispatcher of the simulated new process if there is one, and the harness's
    // otherwise. The answer is fetched right after invoke, so the command has to finish within
    // that call.
    dispatch::Answer call_now(std::string_view name)
    {
        if (!fresh)
            return call(name);
        fresh->dispatcher.invoke(++fresh->next, name, json::object());
        return fresh->outbox.answer_of(fresh->next);
    }

    std::string log() const { return read(path("app-update.log")); }

    // The dispatcher refers to the outbox and the executor, so it is declared after them: it is
    // built last and destroyed first.
    struct Fresh {
        testing::RecordingOutbox outbox;
        testing::InlineExecutor executor;
        dispatch::Dispatcher dispatcher { outbox, executor };
        dispatch::CallId next { 0 };
    };

    std::shared_ptr<AppUpdate> update;
    std::shared_ptr<FakeUpdater> updater = std::make_shared<FakeUpdater>();
    std::shared_ptr<core::Workspace> workspace = std::make_shared<core::Workspace>();
    std::shared_ptr<core::InstallJobs> installs = std::make_shared<core::InstallJobs>();
    std::unique_ptr<Fresh> fresh;
    int restarts { 0 };
};

TEST_F(UpdateCommandsTest, info_answers_the_status)
{
    // The state was already started in SetUp, so this download shows up only because info reads
    // the folder when it is asked.
    cache_download("0.9.0");
    auto answer = call("app_update_info");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value.dump(),
        R"({"supported":true,"reason":null,"current":"0.8.3","auto":true,"lastChecked":null,"attempts":[],"justUpdated":null,"ready":{"version":"0.9.0","notes":"Fixes","date":null}})");
}

TEST_F(UpdateCommandsTest, set_auto_stores_the_switch)
{
    auto answer = call("app_update_set_auto", { { "enabled", false } });
    ASSERT_TRUE(answer.ok);
    // The answer is the new value of the switch itself, not a status object.
    EXPECT_EQ(answer.value, false);
    EXPECT_FALSE(read_record(path("app-update.json")).auto_update);
    EXPECT_EQ(call("app_update_info").value["auto"], false);
}

TEST_F(UpdateCommandsTest, set_auto_answers_a_write_failure_and_keeps_the_switch)
{
    // A folder in place of the record makes the write fail, whatever the user's rights.
    std::filesystem::remove(path("app-update.json"));
    std::filesystem::create_directories(path("app-update.json"));
    auto answer = call("app_update_set_auto", { { "enabled", false } });
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.value.is_string());
    // The answer was a failure, yet the switch has changed for this process.
    EXPECT_EQ(call("app_update_info").value["auto"], false);
}

TEST_F(UpdateCommandsTest, set_auto_needs_a_boolean)
{
    // Both a missing value and the text "false" are refused; neither may be read as switching
    // updates off.
    for (const auto& arguments : { json::object(), json { { "enabled", "false" } } }) {
        auto answer = call("app_update_set_auto", arguments);
        EXPECT_FALSE(answer.ok) << arguments.dump();
    }
    EXPECT_TRUE(read_record(path("app-update.json")).auto_update);
}

TEST_F(UpdateCommandsTest, everything_is_off_where_the_folder_cannot_be_replaced)
{
    testing::TempFolder install;
    // The marker file makes this count as an installed copy. With a folder that cannot be written
    // to, the reason is then move-to-applications and not not-installed.
    write(install.path() / ".quv-app", "");
    probe.executable = [&] { return std::optional(install.path() / "quv-skills"); };
    probe.writable = [](const std::filesystem::path&) { return false; };
    // SetUp started the state with the earlier probe, so the changed one needs a new start.
    restart_process();
    cache_download("0.9.0");
    for (auto name : { "app_update_check", "app_update_download", "app_update_install" }) {
        auto answer = call_now(name);
        EXPECT_FALSE(answer.ok) << name;
        EXPECT_EQ(answer.value, "Updates are off (move-to-applications).") << name;
    }
    EXPECT_EQ(call_now("app_update_info").value["supported"], false);
    // The refusal comes before the updater is asked, and it is not logged as a failure.
    EXPECT_EQ(updater->checks, 0);
    EXPECT_FALSE(std::filesystem::exists(path("app-update.log")));
}

TEST_F(UpdateCommandsTest, a_second_check_or_a_download_during_a_check_is_refused)
{
    updater->hold_check = true;
    updater->check_answer = std::optional(update_to("0.9.0"));
    // The held check blocks its caller, so it needs a thread of its own. The fixed id lets the
    // test fetch its answer later.
    std::thread first([this] { dispatcher.invoke(1000, "app_update_check", json::object()); });
    // Without this wait the second check could run first and take the flag itself.
    updater->wait_for_check();
    auto second = call("app_update_check");
    auto download = call("app_update_download");
    // The check must be released before the join, which would otherwise wait forever.
    updater->release_check();
    first.join();
    EXPECT_EQ(second.value, "An update check is already running.");
    EXPECT_EQ(download.value, "An update check is already running.");
    EXPECT_TRUE(outbox.answer_of(1000).ok);
    EXPECT_EQ(updater->checks, 1);
    // Once the check is over the flag is free again.
    EXPECT_TRUE(call("app_update_download").ok);
}

TEST_F(UpdateCommandsTest, a_download_needs_a_check_in_this_run)
{
    // A bundle on disk does not stand in for a check: the download needs the update that a check
    // in this process found.
    cache_download("0.9.0");
    auto answer = call("app_update_download");
    EXPECT_EQ(answer.value, "Check for updates first.");
    EXPECT_TRUE(updater->downloads.empty());
}

TEST_F(UpdateCommandsTest, a_check_that_finds_an_update)
{
    updater->check_answer = std::optional(update_to("v0.9.0", "  Fixes \n"));
    auto answer = call("app_update_check");
    ASSERT_TRUE(answer.ok) << answer.value;
    // Only the notes are trimmed. The version is answered and logged as the manifest writes it,
    // with its "v".
    EXPECT_EQ(answer.value,
        Ordered({ { "version", "v0.9.0" }, { "notes", "Fixes" }, { "date", "2026-03-02T00:00:00Z" } }));
    EXPECT_EQ(update->record().last_checked, static_cast<std::uint64_t>(start_millis));
    EXPECT_EQ(log(), "2026-03-01T09:05:07Z v0.9.0 is available (running 0.8.3)\n");
}

TEST_F(UpdateCommandsTest, a_check_without_a_newer_release_empties_the_cache)
{
    cache_download("0.9.0");
    // The fake's default answer is a check that succeeded and found nothing, so the earlier
    // download is dropped and the time is still stored.
    auto answer = call("app_update_check");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(updates()));
    EXPECT_EQ(read_record(path("app-update.json")).last_checked, static_cast<std::uint64_t>(start_millis));
}

TEST_F(UpdateCommandsTest, a_failed_check_changes_nothing_but_the_log)
{
    updater->check_answer = fail("the request to https://quvskills.com/app/latest.json timed out");
    cache_download("0.9.0");
    auto answer = call("app_update_check");
    EXPECT_EQ(answer.value, "the request to https://quvskills.com/app/latest.json timed out");
    // A failed check does not count as a check, so no time is stored, and the earlier download
    // stays usable.
    EXPECT_EQ(update->record().last_checked, std::nullopt);
    EXPECT_TRUE(read_cache(updates(), update->current()));
    EXPECT_EQ(log(),
        "2026-03-01T09:05:07Z check failed: the request to https://quvskills.com/app/latest.json timed "
        "out\n");
}

TEST_F(UpdateCommandsTest, a_check_or_download_cut_by_the_quit_answers_its_failure_and_logs_nothing)
{
    constexpr std::string_view cut = "the request to https://quvskills.com/app/latest.json failed: error sending "
                                     "request for url (https://quvskills.com/app/latest.json): the transfer was "
                                     "stopped";
    // A normal check comes first, since the download below would otherwise be refused for want of
    // one. Its log line is the text that must stay unchanged.
    updater->check_answer = std::optional(update_to("0.9.0"));
    ASSERT_TRUE(call("app_update_check").ok);
    std::string logged = log();
    cache_download("0.8.9");
    // From here on the updater reports that its transfers were stopped, which turns the same kind
    // of failure into one that is answered but not logged.
    updater->stop = true;

    updater->check_answer = fail(std::string(cut));
    EXPECT_EQ(call("app_update_check").value, cut);
    updater->download_answer = fail(std::string(cut));
    EXPECT_EQ(call("app_update_download").value, cut);

    EXPECT_EQ(log(), logged);
    EXPECT_EQ(read_cache(updates(), update->current())->version, "0.8.9");
}

// The events expected for one download, as pairs of bytes so far and total; the total is null when
// the server declares no length.
struct ProgressCase {
    bool declared;
    std::vector<std::pair<std::uint64_t, json>> events;
};

TEST_F(UpdateCommandsTest, download_progress)
{
    const ProgressCase cases[] = {
        { true, { { 131'072, 300'000 }, { 262'144, 300'000 }, { 300'000, 300'000 } } },
        { false, { { 131'072, nullptr }, { 262'144, nullptr } } },
    };
    updater->check_answer = std::optional(update_to("0.9.0"));
    ASSERT_TRUE(call("app_update_check").ok);
    // The fake hands over 16,384 bytes at a time, so 300,000 bytes make 19 pieces. An event
    // follows every 131,072 bytes, which is 8 pieces: at 131,072 and at 262,144. The final 300,000
    // is reported only if the length was declared, since only then is the end known to be reached.
    updater->download_answer = std::string(300'000, 'a');
    for (const auto& row : cases) {
        // The second row would otherwise be served from the bundle the first one stored and send
        // no events.
        prune_cache(updates(), nullptr);
        // Events pile up across the rows, so each row compares only those after this count.
        auto before = events_named("app-update-progress").size();
        updater->declare_length = row.declared;
        auto answer = call("app_update_download");
        ASSERT_TRUE(answer.ok) << answer.value;
        auto events = events_named("app-update-progress");
        ASSERT_EQ(events.size() - before, row.events.size()) << row.declared;
        for (std::size_t i = 0; i < row.events.size(); ++i) {
            EXPECT_EQ(events[before + i].dump(),
                Ordered({ { "version", "0.9.0" }, { "downloaded", row.events[i].first },
                            { "total", row.events[i].second } })
                    .dump())
                << i;
        }
    }
    // The declared form orders its keys as the page reads them.
    EXPECT_EQ(events_named("app-update-progress").front().dump(),
        R"({"version":"0.9.0","downloaded":131072,"total":300000})");
}

TEST_F(UpdateCommandsTest, a_download_is_stored_and_served_again_from_the_cache)
{
    updater->check_answer = std::optional(update_to("0.9.0"));
    ASSERT_TRUE(call("app_update_check").ok);
    auto first = call("app_update_download");
    ASSERT_TRUE(first.ok) << first.value;
    EXPECT_EQ(first.value,
        Ordered({ { "version", "0.9.0" }, { "notes", "Fixes" }, { "date", "2026-03-02T00:00:00Z" } }));
    EXPECT_EQ(read(updates() / bundle_file_name(*parse("0.9.0"))), "archive");
    // The archive text in this entry shows that the bytes given to verification are the downloaded
    // ones.
    EXPECT_EQ(updater->verified, std::vector<std::string> { "0.9.0:archive" });
    auto events = events_named("app-update-progress").size();

    auto second = call("app_update_download");
    EXPECT_EQ(second.value, first.value);
    // The repeated call is answered from disk: no transfer, no progress events and no second
    // "downloaded" line in the log.
    EXPECT_EQ(updater->downloads.size(), 1u);
    EXPECT_EQ(events_named("app-update-progress").size(), events);
    EXPECT_EQ(log(),
        "2026-03-01T09:05:07Z 0.9.0 is available (running 0.8.3)\n"
        "2026-03-01T09:05:07Z 0.9.0 downloaded and verified (7 bytes)\n");
}

// Under sudo the updates folder a download makes is the state folder's
// owner's, so that the user's next run can keep and prune its downloads.
TEST_F(UpdateCommandsTest, the_updates_folder_takes_the_owner_of_the_state_folder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser hands a folder to another user";
    // The folder must not exist yet, because the test is about the owner it gets when the download
    // creates it.
    ASSERT_FALSE(std::filesystem::exists(updates()));
    ASSERT_EQ(::chown(folder.path().c_str(), testing::nobody, testing::unknown_group), 0);
    updater->check_answer = std::optional(update_to("0.9.0"));
    ASSERT_TRUE(call("app_update_check").ok);
    auto downloaded = call("app_update_download");
    ASSERT_TRUE(downloaded.ok) << downloaded.value;
    auto status = testing::status_of(updates());
    EXPECT_EQ(status.st_uid, testing::nobody);
    EXPECT_EQ(status.st_gid, testing::unknown_group);
}

TEST_F(UpdateCommandsTest, a_download_that_fails_verification_keeps_the_old_cache)
{
    // 0.8.9 is newer than the running 0.8.3, so it is a valid download that a careless replacement
    // would destroy.
    cache_download("0.8.9");
    updater->check_answer = std::optional(update_to("0.9.0"));
    ASSERT_TRUE(call("app_update_check").ok);
    updater->verify_answer = fail("the update signature does not match the archive");
    auto answer = call("app_update_download");
    EXPECT_EQ(answer.value, "the update signature does not match the archive");
    EXPECT_TRUE(read_cache(updates(), update->current()));
    // Verification comes before storing, so a bad signature never reaches the point where older
    // files are removed.
    EXPECT_EQ(read_cache(updates(), update->current())->version, "0.8.9");
}

TEST_F(UpdateCommandsTest, a_refused_download_leaves_the_old_cache_and_no_partial_file)
{
    cache_download("0.8.9");
    updater->check_answer = std::optional(update_to("0.9.0"));
    ASSERT_TRUE(call("app_update_check").ok);
    // First the updater itself refuses the transfer, before it writes a file.
    updater->download_answer = fail(std::string(bundle_too_large));
    EXPECT_EQ(call("app_update_download").value, bundle_too_large);
    // A download that came out larger than the limit is refused when it is
    // read back, before the signature is checked.
    updater->download_answer = std::string("archive");
    // One byte over the limit is the smallest size that must be refused.
    updater->grow_to = bundle_limit + 1;
    EXPECT_EQ(call("app_update_download").value, bundle_too_large);
    EXPECT_TRUE(updater->verified.empty());
    EXPECT_EQ(read_cache(updates(), update->current())->version, "0.8.9");
    EXPECT_FALSE(std::filesystem::exists(update->download_path()));
    EXPECT_NE(log().find(fmt::format("download failed: {}\n", bundle_too_large)), std::string::npos);
}

TEST_F(UpdateCommandsTest, a_cached_bundle_over_the_limit_is_refused_at_install_and_removed)
{
    cache_download("0.9.0");
    // The size changes only after the bundle was stored. The start that follows keeps it all the
    // same, so the install is what has to notice.
    std::filesystem::resize_file(updates() / bundle_file_name(*parse("0.9.0")), bundle_limit + 1);
    restart_process();
    updater->restore_answer = std::optional(update_to("0.9.0"));
    auto answer = call_now("app_update_install");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, bundle_too_large);
    EXPECT_TRUE(std::filesystem::is_empty(updates()));
    EXPECT_TRUE(updater->verified.empty());
    // The size is checked before the attempt is recorded and before the signature, so a refused
    // bundle leaves neither trace.
    EXPECT_TRUE(update->record().attempts.empty());
    EXPECT_EQ(restarts, 0);
    // Nothing is offered again: the next install has nothing to take.
    EXPECT_EQ(call_now("app_update_install").value, "No downloaded update to install.");
}

TEST_F(UpdateCommandsTest, install_uses_the_update_of_this_run)
{
    updater->check_answer = std::optional(update_to("0.9.0"));
    ASSERT_TRUE(call("app_update_check").ok);
    ASSERT_TRUE(call("app_update_download").ok);
    auto answer = call("app_update_install");
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(restarts, 1);
    // The update found by this run's check is used directly, so the stored manifest is not needed.
    EXPECT_TRUE(updater->restored.empty());
    EXPECT_EQ(updater->installed, std::vector<std::string> { "0.9.0:archive" });
    auto attempts = update->record().attempts;
    ASSERT_EQ(attempts.size(), 1u);
    // The fields are the version, the version it was installed from, the time and the notes.
    EXPECT_EQ(attempts[0], (Attempt { "0.9.0", "0.8.3", static_cast<std::uint64_t>(start_millis), "Fixes" }));
    EXPECT_NE(log().find("installing 0.9.0 (replacing the application folder, then relaunch)\n"),
        std::string::npos);
}

TEST_F(UpdateCommandsTest, install_after_a_restart_restores_the_update)
{
    cache_download("0.9.0");
    restart_process();
    updater->restore_answer = std::optional(update_to("0.9.0"));
    auto answer = call_now("app_update_install");
    ASSERT_TRUE(answer.ok) << answer.value;
    ASSERT_EQ(updater->restored.size(), 1u);
    // The updater gets the raw manifest as it was stored in pending.json, not the shortened
    // release.
    EXPECT_EQ(updater->restored[0], json({ { "version", "0.9.0" } }));
    EXPECT_EQ(updater->installed, std::vector<std::string> { "0.9.0:archive" });
    EXPECT_EQ(restarts, 1);
}

TEST_F(UpdateCommandsTest, install_once_the_running_version_caught_up)
{
    cache_download("0.9.0");
    // restart_process starts the usual version, so the steps are written out here to start as
    // 0.9.0. Setting fresh makes call_now use the new dispatcher.
    fresh = std::make_unique<Fresh>();
    update = start_update("0.9.0");
    ASSERT_TRUE(bind_update_commands(fresh->dispatcher,
        UpdateServices {
            .state = update, .updater = updater, .workspace = workspace, .installs = installs, .restart = [] {
            } }));
    EXPECT_EQ(call_now("app_update_install").value, "No downloaded update to install.");
}

TEST_F(UpdateCommandsTest, install_when_the_saved_update_is_no_longer_newer)
{
    cache_download("0.9.0");
    restart_process();
    // The fake's default restore answer holds no update, which stands for a manifest that is no
    // longer newer.
    auto answer = call_now("app_update_install");
    EXPECT_EQ(answer.value, "the saved update is no longer newer");
    EXPECT_FALSE(std::filesystem::exists(updates() / "pending.json"));
    // Restoring comes before the attempt is recorded, so a stale download leaves no attempt, only
    // a log line.
    EXPECT_TRUE(update->record().attempts.empty());
    EXPECT_NE(log().find("install failed: the saved update is no longer newer\n"), std::string::npos);
}

TEST_F(UpdateCommandsTest, a_failed_verification_at_install_keeps_cache_and_attempt)
{
    cache_download("0.9.0");
    restart_process();
    updater->restore_answer = std::optional(update_to("0.9.0"));
    updater->verify_answer = fail("the update signature does not match the archive");
    auto answer = call_now("app_update_install");
    EXPECT_EQ(answer.value, "the update signature does not match the archive");
    EXPECT_TRUE(read_cache(updates(), update->current()));
    // The attempt is written before verification, so it remains although nothing was installed.
    // The bundle remains too, and a later install can use it.
    EXPECT_EQ(update->record().attempts.size(), 1u);
    EXPECT_TRUE(updater->installed.empty());
    EXPECT_EQ(restarts, 0);
    EXPECT_NE(
        log().find("install failed: the update signature does not match the archive\n"), std::string::npos);
}

TEST_F(UpdateCommandsTest, install_waits_for_a_running_agent_change)
{
    cache_download("0.9.0");
    updater->restore_answer = std::optional(update_to("0.9.0"));
    std::promise<void> held;
    std::promise<void> done;
    // Another thread takes the workspace, as a running agent change would. The first promise tells
    // the test that the lock is held; the second keeps it held until the refusal has been seen.
    std::thread holder([&] {
        auto guard = workspace->lock();
        held.set_value();
        done.get_future().wait();
    });
    held.get_future().wait();
    EXPECT_EQ(call("app_update_install").value, "An install is running. Update once it finishes.");
    done.set_value();
    holder.join();
    // The refusal comes before the attempt and the log, so the user can simply try again, as the
    // last call does.
    EXPECT_TRUE(update->record().attempts.empty());
    EXPECT_FALSE(std::filesystem::exists(path("app-update.log")));
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(call("app_update_install").ok);
    EXPECT_EQ(restarts, 1);
}

TEST_F(UpdateCommandsTest, install_waits_for_an_install_that_has_not_taken_the_workspace_yet)
{
    cache_download("0.9.0");
    updater->restore_answer = std::optional(update_to("0.9.0"));
    {
        // An install still resolving its item or checking its pin.
        auto job = installs->hold();
        // The workspace is free here, so only the held job can cause the refusal; checking the
        // lock alone would miss an install in its early steps.
        EXPECT_EQ(call("app_update_install").value, "An install is running. Update once it finishes.");
        EXPECT_TRUE(update->record().attempts.empty());
        EXPECT_EQ(restarts, 0);
    }
    // The job ended with its scope, and the same command now goes through.
    EXPECT_TRUE(call("app_update_install").ok);
    EXPECT_EQ(restarts, 1);
}

} // namespace
} // namespace quv::app_update
