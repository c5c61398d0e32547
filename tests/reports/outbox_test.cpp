/*
 * Checks the outbox, a text file with one JSON entry per line. The first tests work in memory:
 * parse_outbox() and outbox_text() convert between text and entries, prune_outbox() shortens a
 * list in place, and newest_entries() picks what to show. The fixture at the end goes through
 * Reports to a real file. Throughout, a bad line costs only itself, pending entries outlast
 * others, and an outbox that cannot be read must not be overwritten.
 */
#include "reports/outbox.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/support/files.h"
#include "reports/reports.h"
#include "support/temp_folder.h"

namespace quv::reports {
namespace {

using Json = util::json::Ordered;

// The time is passed as JSON so that a test can give a number, a text or, with null, leave the
// member out altogether.
Entry entry(std::string id, EntryStatus status, std::int64_t received_at, Json at = nullptr)
{
    Entry made;
    Json report = Json::object();
    report["id"] = std::move(id);
    if (!at.is_null())
        report["at"] = std::move(at);
    // Goes through from_json() so that the facts read later by id_of() and the sorting come from
    // the report itself.
    made.report = Report::from_json(report);
    made.status = status;
    made.received_at = received_at;
    return made;
}

std::string id_of(const Entry& e)
{
    return e.report.facts().id;
}

TEST(Outbox, ReadsLinesAndSkipsBadOnesOneByOne)
{
    // Only the first and last lines are good. Between them stand a blank line, an id of seven
    // characters, an id with a dot, a byte that is not UTF-8, an unknown status and plain text.
    // The first line ends in a carriage return and the last has no line break, and both must still
    // be read. The literal is split behind \xff because the b that follows would otherwise be read
    // as part of the hex escape.
    std::string text = R"({"report":{"id":"abcdefgh","at":1},"status":"sent","receivedAt":5,"sentAt":6})"
                       "\r\n"
                       "\n"
                       R"({"report":{"id":"abcdefg"},"status":"pending","receivedAt":1})"
                       "\n"
                       R"({"report":{"id":"abcd.fgh"},"status":"pending","receivedAt":1})"
                       "\n"
                       "{\"report\":{\"id\":\"bad\xff"
                       "bytes\"},\"status\":\"pending\",\"receivedAt\":1}\n"
                       R"({"report":{"id":"okay-id_2"},"status":"unknown","receivedAt":1})"
                       "\n"
                       "not json\n"
                       R"({"report":{"id":"last_line","z":1,"a":2},"status":"local","receivedAt":7})";
    auto entries = parse_outbox(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(id_of(entries[0]), "abcdefgh");
    EXPECT_EQ(entries[0].sent_at, 6);
    EXPECT_EQ(entries[1].status, EntryStatus::local);
    // The report keeps its own key order when written back.
    EXPECT_EQ(outbox_text({ entries[1] }),
        "{\"report\":{\"id\":\"last_line\",\"z\":1,\"a\":2},\"status\":\"local\",\"attempts\":0,"
        "\"receivedAt\":7}\n");
}

struct PruneCase {
    const char* name;
    std::vector<Entry> entries;
    std::int64_t now;
    std::vector<std::string> kept;
};

// 90 days of 86,400,000 milliseconds each.
constexpr std::int64_t day90 = 7'776'000'000;

TEST(Outbox, PrunesByAgeThenBySize)
{
    // At this moment the entry received at 1000 is exactly 90 days old and goes, while 1001 is one
    // millisecond short of it. The pending entry from 0 is older than both and stays, as age does
    // not remove unsent reports.
    std::vector<PruneCase> cases {
        { "exactly 90 days goes, a millisecond younger stays, pending stays",
            { entry("sent-old", EntryStatus::sent, 1000), entry("sent-young", EntryStatus::sent, 1001),
                entry("pending-old", EntryStatus::pending, 0) },
            1000 + day90, { "sent-young", "pending-old" } },
    };
    // Taken by plain reference because pruning changes the list itself.
    for (auto& c : cases) {
        prune_outbox(c.entries, c.now);
        std::vector<std::string> kept;
        for (const auto& e : c.entries)
            kept.push_back(id_of(e));
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

TEST(Outbox, SizeRuleDropsNonPendingFirstThenTheOldest)
{
    std::vector<Entry> entries;
    // Ten entries are over the limit of 20,000. The five rejected ones go first, then the oldest
    // pending ones, 5 to 9, so the list starts at 10.
    for (int i = 0; i < 20'010; ++i)
        entries.push_back(
            entry(fmt::format("entry-{:05}", i), i < 5 ? EntryStatus::rejected : EntryStatus::pending, i));
    // The clock is set far too early for the age rule to apply, so what disappears is due to the
    // size rule alone.
    prune_outbox(entries, 100);
    ASSERT_EQ(entries.size(), 20'000u);
    EXPECT_EQ(id_of(entries.front()), "entry-00010");
    EXPECT_EQ(id_of(entries.back()), "entry-20009");
}

TEST(Outbox, ListsNewestFirstWithinTheLimits)
{
    // Only a numeric time counts. The text "9" ranks like a missing one, below 5 but above -1. Of
    // those two, no-at-ok was received at 2 and comes before text-at1, received at 1.
    std::vector<Entry> entries { entry("at-five!", EntryStatus::sent, 1, 5),
        entry("at-seven", EntryStatus::sent, 1, 7), entry("text-at1", EntryStatus::sent, 1, "9"),
        entry("no-at-ok", EntryStatus::sent, 2), entry("negative", EntryStatus::sent, 3, -1) };
    auto listed = newest_entries(entries, 10);
    std::vector<std::string> order;
    for (const auto& e : listed)
        order.push_back(id_of(e));
    EXPECT_EQ(
        order, (std::vector<std::string> { "at-seven", "at-five!", "no-at-ok", "text-at1", "negative" }));
    // A limit of zero is raised to one, just as one of 5,000 is lowered to 1,000 below.
    EXPECT_EQ(newest_entries(entries, 0).size(), 1u);

    std::vector<Entry> many(1'500, entry("many-ids", EntryStatus::sent, 1));
    EXPECT_EQ(newest_entries(many, 5'000).size(), 1'000u);
}

class OutboxFileTest : public ::testing::Test {
protected:
    std::filesystem::path outbox_file() const { return temp.path() / "support" / "reports" / "outbox.jsonl"; }

    testing::TempFolder temp;
    Reports store { temp.path() / "home", temp.path() / "support" };
};

TEST_F(OutboxFileTest, BadLinesDisappearAtTheNextSave)
{
    testing::write_file(outbox_file(),
        "{\"report\":{\"id\":\"short\"},\"status\":\"sent\",\"receivedAt\":1}\n"
        "{\"report\":{\"id\":\"keeps-me\"},\"status\":\"sent\",\"receivedAt\":1}\n"
        "\xfe\xff\n");
    // Reading skips the bad lines but leaves the file alone; they are gone only once the entries
    // are saved.
    auto entries = store.outbox();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(store.save_outbox(entries, 2));
    EXPECT_EQ(testing::read_file(outbox_file()),
        "{\"report\":{\"id\":\"keeps-me\"},\"status\":\"sent\",\"attempts\":0,\"receivedAt\":1}\n");
}

TEST_F(OutboxFileTest, AnOutboxThatCannotBeReadIsNeverReplaced)
{
    // Something stands at the outbox's place that cannot be read as a file
    // (a folder here, as unreadable files are readable to the superuser).
    std::filesystem::create_directories(outbox_file() / "kept");
    // The failed read looks just like an empty outbox here, so the save has to notice the
    // difference itself; otherwise it would replace entries nobody has seen.
    EXPECT_TRUE(store.outbox().empty());
    auto saved = store.save_outbox({ entry("new-entry", EntryStatus::pending, 2) }, 3);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("directory"), std::string::npos) << saved.error();
    EXPECT_TRUE(std::filesystem::is_directory(outbox_file() / "kept"));
}

} // namespace
} // namespace quv::reports
