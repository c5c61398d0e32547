/*
 * Exercises start-up and record keeping against real files in the fixture's folder, with a clock
 * that stands still unless a test moves it. A start reads the record from app-update.json, notices
 * a changed version and prunes the updates folder; later calls change the record in memory and
 * write it back. Because a start has these effects, the order of file set-up and start_update
 * matters: files written before it are its input, files written after it escape its pruning.
 */
#include "app_update/app_update.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/result_assertions.h"
#include "update_fixture.h"

namespace quv::app_update {
namespace {

using ::testing::HasSubstr;

class AppUpdateTest : public UpdateFixture {
protected:
    void not_installed()
    {
        probe.executable = [this] { return std::optional(folder.path() / "bin" / "quv-skills"); };
    }
};

TEST_F(AppUpdateTest, first_start_writes_the_running_version)
{
    auto update = start_update();
    auto status = update->info();
    EXPECT_EQ(status.reason, std::nullopt);
    EXPECT_EQ(status.current, "0.8.3");
    EXPECT_TRUE(status.auto_update);
    EXPECT_EQ(status.last_checked, std::nullopt);
    EXPECT_TRUE(status.attempts.empty());
    EXPECT_EQ(status.just_updated, std::nullopt);
    EXPECT_EQ(status.ready, std::nullopt);
    EXPECT_EQ(read_record(path("app-update.json")), (Record { .last_run_version = "0.8.3" }));
    // The text is compared whole, so key order counts, and absent values must appear as null
    // instead of being left out.
    EXPECT_EQ(util::json::write_text(status),
        R"({"supported":true,"reason":null,"current":"0.8.3","auto":true,"lastChecked":null,"attempts":[],"justUpdated":null,"ready":null})");
}

TEST_F(AppUpdateTest, auto_given_as_a_string_reads_as_the_default_record)
{
    // One field of the wrong type discards the whole record: lastChecked is a valid 5 here, yet it
    // reads as unset along with the default switch.
    write(path("app-update.json"), R"({"auto":"false","lastChecked":5})");
    auto update = start_update();
    EXPECT_TRUE(update->record().auto_update);
    EXPECT_EQ(update->record().last_checked, std::nullopt);
}

TEST_F(AppUpdateTest, just_updated_then_not)
{
    // The stored version differs from the running 0.8.3, which marks an update. The notes come
    // from the attempt whose version is the running one, so "Fixes" is taken and "Other", for
    // 0.8.4, is not.
    write(path("app-update.json"),
        R"({"lastRunVersion":"v0.8.2","attempts":[{"version":"0.8.3","from":"0.8.2","at":1,"notes":"Fixes"},{"version":"0.8.4","from":"0.8.2","at":2,"notes":"Other"}]})");
    auto first = start_update();
    EXPECT_EQ(first->just_updated(), (Release { "0.8.3", "Fixes", std::nullopt }));
    // The first start has already stored the running version, which is why the second start finds
    // no difference and reports nothing.
    EXPECT_EQ(read_record(path("app-update.json")).last_run_version, "0.8.3");
    auto second = start_update();
    EXPECT_EQ(second->just_updated(), std::nullopt);
}

TEST_F(AppUpdateTest, just_updated_without_a_matching_attempt_has_no_notes)
{
    write(path("app-update.json"), R"({"lastRunVersion":"0.8.2"})");
    EXPECT_EQ(start_update()->just_updated(), (Release { "0.8.3", std::nullopt, std::nullopt }));
}

TEST_F(AppUpdateTest, no_write_when_the_last_run_version_matches)
{
    const std::string text = R"({"lastRunVersion":"0.8.3","auto":false})";
    write(path("app-update.json"), text);
    start_update();
    // Comparing the raw text also catches a rewrite that kept the values but changed the layout or
    // added fields.
    EXPECT_EQ(read(path("app-update.json")), text);
}

TEST_F(AppUpdateTest, not_supported_touches_nothing_but_notices_the_update)
{
    // The probe has to be changed before start_update, since the start itself is what must leave
    // the files alone here.
    not_installed();
    write(path("app-update.json"),
        R"({"lastRunVersion":"0.8.2","attempts":[{"version":"0.9.0","from":"0.8.3","at":1}]})");
    cache_download("0.9.0");
    write(updates() / "stray", "");
    auto update = start_update();
    EXPECT_EQ(update->reason(), "not-installed");
    EXPECT_TRUE(update->just_updated());
    // The update is noticed in memory only; the file still names 0.8.2.
    EXPECT_EQ(read_record(path("app-update.json")).last_run_version, "0.8.2");
    EXPECT_TRUE(std::filesystem::exists(updates() / "stray"));
    // The recorded attempt at 0.9.0 would earn a "still on" line in a supported copy, so a missing
    // log shows that this step is skipped too.
    EXPECT_FALSE(std::filesystem::exists(path("app-update.log")));
    auto status = update->info();
    // The cached 0.9.0 is newer than the running version, but it is not offered where updates are
    // off.
    EXPECT_EQ(status.ready, std::nullopt);
    EXPECT_EQ(status.reason, "not-installed");
}

TEST_F(AppUpdateTest, start_up_keeps_a_valid_download_and_prunes_the_rest)
{
    cache_download("0.9.0");
    write(updates() / "stray", "");
    // Pruning removes loose files only, so a folder stays even though no download refers to it.
    std::filesystem::create_directories(updates() / "kept-folder");
    auto update = start_update();
    EXPECT_EQ(update->info().ready, (Release { "0.9.0", "Fixes", std::nullopt }));
    EXPECT_FALSE(std::filesystem::exists(updates() / "stray"));
    EXPECT_TRUE(std::filesystem::exists(updates() / "kept-folder"));

    // Once that version runs, the next start removes both files.
    auto caught_up = start_update("0.9.0");
    EXPECT_EQ(caught_up->info().ready, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(updates() / "pending.json"));
    EXPECT_FALSE(std::filesystem::exists(updates() / bundle_file_name(*parse("0.9.0"))));
}

TEST_F(AppUpdateTest, an_unfinished_install_is_logged_at_every_start)
{
    // The attempt started from 0.8.3 and aimed at 0.9.0, and 0.8.3 is still what runs, so the
    // install did not take effect.
    write(path("app-update.json"),
        R"({"lastRunVersion":"0.8.3","attempts":[{"version":"0.9.0","from":"0.8.3","at":1}]})");
    start_update();
    start_update();
    const std::string line = "2026-03-01T09:05:07Z still on 0.8.3 after installing 0.9.0 was started (the "
                             "setup did not finish)\n";
    // The clock does not move between the starts, so both lines are identical. Two of them show
    // that logging does not use up the attempt.
    EXPECT_EQ(read(path("app-update.log")), line + line);
}

TEST_F(AppUpdateTest, the_21st_attempt_drops_the_oldest)
{
    auto update = start_update();
    for (int i = 1; i <= 21; ++i) {
        // Each attempt gets its own time: the last one lies 21 ms after the start.
        clock->advance(std::chrono::milliseconds(1));
        QUV_ASSERT_OK(update->record_attempt(fmt::format("0.9.{}", i), "0.8.3", std::nullopt));
    }
    auto attempts = read_record(path("app-update.json")).attempts;
    // The list holds 20 entries. The 21st pushes out 0.9.1, so 0.9.2 is now first and 0.9.21 last.
    ASSERT_EQ(attempts.size(), 20u);
    EXPECT_EQ(attempts.front().version, "0.9.2");
    EXPECT_EQ(attempts.back().version, "0.9.21");
    EXPECT_EQ(attempts.back().at, static_cast<std::uint64_t>(start_millis + 21));
    EXPECT_EQ(update->record().attempts, attempts);
}

TEST_F(AppUpdateTest, mark_checked_stores_the_time)
{
    auto update = start_update();
    QUV_ASSERT_OK_AND_ASSIGN(auto record, update->mark_checked());
    EXPECT_EQ(record.last_checked, static_cast<std::uint64_t>(start_millis));
    EXPECT_EQ(read_record(path("app-update.json")).last_checked, static_cast<std::uint64_t>(start_millis));
}

TEST_F(AppUpdateTest, a_clock_before_the_epoch_stores_zero)
{
    auto update = start_update();
    // The stored time is unsigned, so -5000 must be raised to 0; a plain cast would wrap round to
    // a huge value.
    clock->set(util::time::from_unix_millis(-5000));
    QUV_ASSERT_OK_AND_ASSIGN(auto record, update->mark_checked());
    EXPECT_EQ(record.last_checked, 0u);
}

TEST_F(AppUpdateTest, a_failed_write_keeps_the_change_in_memory)
{
    auto update = start_update();
    // A folder in the record's place makes the write fail even for the superuser, whom file
    // permissions would not stop. The file has to go first, or the folder could not be created.
    std::filesystem::remove(path("app-update.json"));
    std::filesystem::create_directories(path("app-update.json"));
    EXPECT_FALSE(update->set_auto(false));
    EXPECT_FALSE(update->record().auto_update);
    EXPECT_FALSE(update->record_attempt("0.9.0", "0.8.3", std::nullopt));
    // The attempt counts although its write failed, so the running process goes on with the newer
    // state.
    EXPECT_EQ(update->record().attempts.size(), 1u);
}

TEST_F(AppUpdateTest, fail_logs_and_answers_the_text)
{
    auto update = start_update();
    // The text comes back unchanged, without the time and the "check failed" prefix that the log
    // line gets, so a caller can answer with it directly.
    EXPECT_EQ(update->fail("check", "site down"), "site down");
    EXPECT_EQ(read(path("app-update.log")), "2026-03-01T09:05:07Z check failed: site down\n");
}

Update update_of(std::string version, std::optional<std::string> notes, nlohmann::json raw)
{
    return Update { .version = std::move(version), .notes = std::move(notes), .raw = std::move(raw) };
}

TEST_F(AppUpdateTest, storing_a_download)
{
    // The start comes first because it prunes stray files and would remove the ones written below.
    auto update = start_update();
    write(updates() / "older.tar.gz", "old");
    write(update->download_path(), "bytes");
    // The manifest keeps its "v" and its numeric date in raw, while the release gets the plain
    // version and no date, since only a string counts as one.
    auto raw = nlohmann::json { { "version", "v0.9.0" }, { "pub_date", 17 } };
    QUV_ASSERT_OK_AND_ASSIGN(auto release, update->store_download(update_of("v0.9.0", "  Fixes\n", raw)));
    EXPECT_EQ(release, (Release { "0.9.0", "Fixes", std::nullopt }));
    auto file = bundle_file_name(*parse("0.9.0"));
    EXPECT_EQ(read(updates() / file), "bytes");
    EXPECT_FALSE(std::filesystem::exists(updates() / "older.tar.gz"));
    EXPECT_FALSE(std::filesystem::exists(update->download_path()));
    // The outer keys keep a fixed order, but raw is a plain nlohmann::json object, which sorts its
    // keys, so pub_date comes before version.
    EXPECT_EQ(read(updates() / "pending.json"),
        "{\n  \"version\": \"0.9.0\",\n  \"notes\": \"Fixes\",\n  \"date\": null,\n  \"file\": \"" + file
            + "\",\n  \"raw\": {\n    \"pub_date\": 17,\n    \"version\": \"v0.9.0\"\n  }\n}");
    auto cached = read_cache(updates(), update->current());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->raw, raw);
}

TEST_F(AppUpdateTest, storing_a_download_with_a_bad_version_touches_nothing)
{
    auto update = start_update();
    cache_download("0.9.0");
    write(update->download_path(), "bytes");
    QUV_ASSERT_ERROR(
        update->store_download(update_of("nine", std::nullopt, {})), "The update has an invalid version.");
    // The version is checked before the folder is touched, so the earlier download can still be
    // read.
    EXPECT_TRUE(read_cache(updates(), update->current()));
}

TEST_F(AppUpdateTest, a_pending_file_that_cannot_be_written_leaves_no_download)
{
    auto update = start_update();
    // A folder that is not empty can be neither overwritten by a file nor replaced by a rename, so
    // storing the description must fail.
    std::filesystem::create_directories(updates() / "pending.json" / "inner");
    write(update->download_path(), "bytes");
    auto stored = update->store_download(update_of("0.9.0", std::nullopt, {}));
    ASSERT_FALSE(stored);
    EXPECT_FALSE(read_cache(updates(), update->current()));
}

} // namespace
} // namespace quv::app_update
