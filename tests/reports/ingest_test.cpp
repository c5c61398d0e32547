/*
 * Checks how lines that agents append to inbox files become entries in the outbox. Each test
 * writes files of a chosen age, runs the ingest with a fixed current time, and compares the
 * counts, the outbox and the saved inbox state. The store remembers an offset for each file, so
 * repeated runs in one test build on each other and their order matters. The last test follows
 * reports further, into the queue of measurement events.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/owners.h"
#include "reports/reports.h"
#include "reports/skill_index.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::reports {
namespace {

namespace fs = std::filesystem;

// Times are in milliseconds throughout, as in the ingest itself.
constexpr std::int64_t minute = 60'000;

std::int64_t wall_now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class IngestTest : public ::testing::Test {
protected:
    fs::path inbox(const std::string& name) const { return store.inbox_dir() / name; }
    fs::path state_file(const char* name) const { return temp.path() / "support/reports" / name; }

    // Appends, so the offsets of earlier runs stay valid, and then sets the age again, because
    // writing moves the file time to the present. The default of 20 minutes is old enough for a
    // last line without a line feed to be taken.
    void append(const std::string& name, std::string_view text, std::int64_t age_ms = 20 * minute)
    {
        auto path = inbox(name);
        fs::create_directories(path.parent_path());
        std::FILE* file = std::fopen(path.c_str(), "ab");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        age(name, age_ms);
    }

    void age(const std::string& name, std::int64_t age_ms)
    {
        std::int64_t at = now - age_ms;
        // Splits milliseconds into seconds and nanoseconds: 1700000000123 becomes 1700000000
        // seconds and 123000000 nanoseconds. Access and modification time are both set.
        struct timespec times[2] = { { at / 1000, (at % 1000) * 1'000'000 }, { at / 1000, (at % 1000) * 1'000'000 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, inbox(name).c_str(), times, 0), 0);
    }

    IngestStats ingest()
    {
        auto stats = store.queue_task_reports(index, now);
        EXPECT_TRUE(stats) << stats.error();
        // After a failure the empty counts let the test go on instead of reading a missing value.
        return stats ? *stats : IngestStats {};
    }

    testing::TempFolder temp;
    Reports store { temp.path() / "home", temp.path() / "support" };
    SkillIndex index;
    // Taken once, so that file ages, ingest times and expected report times are all measured from
    // the same moment.
    std::int64_t now = wall_now();
};

TEST_F(IngestTest, NoInboxWritesNothing)
{
    EXPECT_EQ(ingest(), IngestStats {});
    fs::create_directories(store.inbox_dir());
    EXPECT_EQ(ingest(), IngestStats {});
    // With no lines to take in, neither the id key nor the state file is created, even when the
    // inbox folder exists.
    EXPECT_FALSE(fs::exists(state_file("report-ids.key")));
    EXPECT_FALSE(fs::exists(state_file("inbox.json")));
}

TEST_F(IngestTest, KeepsAReportOfFixedShapeWithAPrivateIdKey)
{
    // A byte order mark and spaces around the object are tolerated. The agent comes from the file
    // name, since the line names none.
    append("claude-code-20250101.jsonl", "\xEF\xBB\xBF {\"outcome\":\"completed\"} \n");
    append("mystery-20250101.jsonl", "{\"outcome\":\"partial\"}\n{}\nnot json\n[1]\n\n");
    // Two reports are added and three lines are invalid: the empty object, the text that is not
    // JSON and the array. The empty line is not counted.
    EXPECT_EQ(ingest(), (IngestStats { 2, 0, 3, 0 }));
    auto entries = store.outbox();
    ASSERT_EQ(entries.size(), 2U);
    auto report = entries[0].report.json();
    EXPECT_EQ(report["agent"]["name"], "claude");
    EXPECT_EQ(report["task"]["category"], "diger");
    // The line has no time of its own, so the report takes the time of the ingest.
    EXPECT_EQ(report["at"], now);
    EXPECT_EQ(report["skills"], util::json::Ordered::array());
    EXPECT_EQ(report["id"].get<std::string>().size(), 32U);
    EXPECT_EQ(entries[0].status, EntryStatus::pending);
    EXPECT_EQ(entries[1].report.json()["agent"]["name"], "other");
    // A report from an agent that is not known is kept, but as local and not as pending.
    EXPECT_EQ(entries[1].status, EntryStatus::local);
    EXPECT_EQ(store.inbox_state().invalid, 3U);

    struct stat key { };
    ASSERT_EQ(::stat(state_file("report-ids.key").c_str(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600);
    EXPECT_EQ(testing::read_file(state_file("report-ids.key")).size(), 64U);
}

TEST_F(IngestTest, ALastLineWithoutLineFeedWaitsWhileTheFileIsBusy)
{
    append("codex-1.jsonl", "{\"outcome\":\"completed\",\"model\":\"a\"}\n{\"outcome\":\"failed\"}", 5 * minute);
    // After 5 minutes the last line may still be half written, so only the first is taken. At 11
    // minutes the file counts as finished and the rest is taken.
    EXPECT_EQ(ingest().added, 1U);
    age("codex-1.jsonl", 11 * minute);
    EXPECT_EQ(ingest().added, 1U);
    EXPECT_EQ(store.outbox().size(), 2U);
    EXPECT_EQ(ingest(), IngestStats {});
}

TEST_F(IngestTest, OneLineTextIsOneReportPerFile)
{
    std::string line = "{\"outcome\":\"completed\"}\n";
    append("claude-1.jsonl", line + line);
    append("claude-2.jsonl", line);
    // The repeat within claude-1 counts as a duplicate, while the same text in claude-2 is a
    // report of its own: two added, one duplicate.
    EXPECT_EQ(ingest(), (IngestStats { 2, 1, 0, 0 }));
    // Cut below its offset, a file is read again from the start.
    fs::resize_file(inbox("claude-1.jsonl"), 0);
    append("claude-1.jsonl", line);
    // The line is read again but gives the same report as before, so it counts as a duplicate and
    // adds nothing.
    EXPECT_EQ(ingest(), (IngestStats { 0, 1, 0, 0 }));
    EXPECT_EQ(store.inbox_state().last_ingest, (IngestStats { 0, 1, 0, 0 }));
}

TEST_F(IngestTest, CollectionOffStillTakesTheLinesIn)
{
    ASSERT_TRUE(store.set_collect(false));
    append("claude-1.jsonl", "{\"outcome\":\"completed\"}\n");
    // The line is counted as dropped and its offset moves on, so turning collection on later does
    // not bring it back.
    EXPECT_EQ(ingest(), (IngestStats { 0, 0, 0, 1 }));
    ASSERT_TRUE(store.set_collect(true));
    ASSERT_TRUE(store.set_agent_collect("claude-code", false));
    append("claude-1.jsonl", "{\"outcome\":\"failed\"}\n");
    append("codex-1.jsonl", "{\"outcome\":\"failed\"}\n");
    // Only the Codex line is added. The new Claude line is dropped because that agent is switched
    // off, and the switch for claude-code covers files named claude.
    EXPECT_EQ(ingest(), (IngestStats { 1, 0, 0, 1 }));
}

TEST_F(IngestTest, IdleFilesMoveToProcessed)
{
    // 49 hours without a change is long enough for a file that has been read to be moved away.
    append("claude-1.jsonl", "{\"outcome\":\"completed\"}\n", 49 * 60 * minute);
    append("claude-2.jsonl", "{\"outcome\":\"completed\"}\n", 49 * 60 * minute);
    // The name is already taken in the processed folder, so the file moved later gets the current
    // time in its name and this one is not overwritten.
    testing::write_file(store.inbox_root() / "processed/claude-2.jsonl", "older");
    EXPECT_EQ(ingest().added, 2U);
    EXPECT_FALSE(fs::exists(inbox("claude-1.jsonl")));
    EXPECT_TRUE(fs::exists(store.inbox_root() / "processed/claude-1.jsonl"));
    EXPECT_TRUE(fs::exists(store.inbox_root() / fmt::format("processed/claude-2-{}.jsonl", now)));
    // Offsets of moved files are dropped, so the state does not grow with files that are gone.
    EXPECT_TRUE(store.inbox_state().offsets.empty());
}

// Under sudo the processed folder is the user's whose inbox holds it, so
// that the user's next run can still move reports into it.
TEST_F(IngestTest, TheProcessedFolderTakesTheOwnerOfTheInbox)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser hands a folder to another user";
    append("claude-1.jsonl", "{\"outcome\":\"completed\"}\n", 49 * 60 * minute);
    // The owner changes before the ingest creates the processed folder, which must then take both
    // the user and the group from the inbox.
    ASSERT_EQ(::chown(store.inbox_root().c_str(), testing::nobody, testing::unknown_group), 0);
    EXPECT_EQ(ingest().added, 1U);
    auto status = testing::status_of(store.inbox_root() / "processed");
    EXPECT_EQ(status.st_uid, testing::nobody);
    EXPECT_EQ(status.st_gid, testing::unknown_group);
}

TEST_F(IngestTest, ALineBeyondTheReadLimitIsPassedOverOnce)
{
    // The padding alone is 8 MiB and 10 characters, so this line cannot fit within one read.
    std::string huge = "{\"outcome\":\"completed\",\"x\":\"" + std::string((8u << 20) + 10, 'a') + "\"}\n";
    append("claude-1.jsonl", huge + "{\"outcome\":\"failed\"}\n");
    // The first run counts the long line as invalid and gets no further. The second passes over
    // its remainder without counting it again and then takes the short line.
    EXPECT_EQ(ingest(), (IngestStats { 0, 0, 1, 0 }));
    EXPECT_EQ(ingest(), (IngestStats { 1, 0, 0, 0 }));
    EXPECT_EQ(store.outbox()[0].report.json()["outcome"], "failed");
    EXPECT_EQ(store.inbox_state().invalid, 1U);
    EXPECT_FALSE(store.inbox_state().skipping);
}

TEST_F(IngestTest, QueuesTheEventsOfEachReport)
{
    std::vector<core::Item> items;
    for (const char* name : { "used", "new", "broken" })
        items.push_back(testing::item(name, name));
    index.refs = std::make_shared<measurement::inventory::CatalogRefs>(
        measurement::inventory::CatalogRefs::build(items, "https://quvskills.test"));
    QUV_ASSERT_OK(store.set_measurement_enabled(true));
    auto state = store.measurement_state();
    // Two events wait in the queue already: one dated a millisecond after the ingest, and one
    // whose time is not a number.
    state.queue.push_back({ { "id", "late" }, { "type", "install" }, { "at", now + 1 } });
    state.queue.push_back({ { "id", "odd" }, { "type", "install" }, { "at", "soon" } });
    QUV_ASSERT_OK(store.save_measurement_state(state));
    // The first line names a skill twice, a newly installed one and a failing one, and gives four
    // events. The second names an unknown agent; it adds a report but no events.
    append("claude-1.jsonl",
        R"({"outcome":"completed","at":1700000000,"skills":["k:used","k:used"],"installed_skills":["k:new"],)"
        R"("skill_errors":[{"id":"k:broken"}],"model":"m1","rating":4}
{"outcome":"completed","agent":"nobody"}
)");
    EXPECT_EQ(ingest().added, 2U);
    auto queue = store.measurement_state().queue;
    std::string rid = store.outbox()[0].report.facts().id;
    std::vector<std::string> ids;
    for (const auto& event : queue)
        ids.push_back(event["id"].get<std::string>());
    // The new events go before the one dated later, and the one without a usable time stays in
    // front. Their ids are the report id, plain or with a suffix.
    EXPECT_EQ(ids, (std::vector<std::string> { "odd", rid + "-install", rid + "-active", rid, rid + "-error", "late" }));
    EXPECT_EQ(queue[1]["skills"], nlohmann::json::parse(R"([{"id":"k:new","installed_via":"otonom"}])"));
    EXPECT_EQ(queue[3]["type"], "task_end");
    EXPECT_EQ(queue[3]["model"], "m1");
    // The rating in the report is not passed on to the event.
    EXPECT_FALSE(queue[3].contains("rating"));
    // The agent is an object in the task_end event but a plain name in the active one.
    EXPECT_EQ(queue[3]["agent"], nlohmann::json::parse(R"({"name":"claude"})"));
    EXPECT_EQ(queue[2]["agent"], "claude");
    auto seen = store.measurement_state().seen;
    EXPECT_EQ(seen.at("k:new"), (measurement::Presence { "claude", "otonom" }));
    EXPECT_EQ(seen.at("k:used"), (measurement::Presence { "claude", "elle" }));
    // A skill that appears only among the errors is not counted as present.
    EXPECT_FALSE(seen.contains("k:broken"));
}

} // namespace
} // namespace quv::reports
