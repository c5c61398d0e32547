/*
 * Runs the report upload against a loopback fake site: entries go into the store's outbox, then
 * sync() sets aside those that may no longer go, registers the install if needed, sends signed
 * batches and records the outcome in the entries and in the run's report. The tests script the
 * site's next answer, then read both sides: the requests received and the entries kept. Two tests
 * hold an answer back to act while a batch is under way. Batch sizing and the body text are tested
 * without a site.
 */
#include "reports/upload.h"

#include <chrono>
#include <future>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/support/files.h"
#include "site/vault/keyed/keyring_gate.h"
#include "sending_fixture.h"
#include "support/result_assertions.h"

namespace quv::reports::upload_test {
namespace {

using namespace std::chrono_literals;

// In milliseconds. sync() takes the time as an argument, so tests pass through hours of waiting by
// adding to it.
constexpr std::int64_t now = 1'800'000'000'000;

// Each `pad` character adds one byte to the report's text, and ids are padded to four digits, so
// with times of equal length the same pad gives the same text size. The size test relies on that.
Entry pending(
    int number, std::int64_t at = now - 1000, std::int64_t received_at = now - 500, std::size_t pad = 0)
{
    nlohmann::ordered_json report { { "id", fmt::format("report-{:04}", number) }, { "at", at },
        { "pad", std::string(pad, 'x') } };
    Entry entry;
    entry.report = Report::from_json(report);
    entry.received_at = received_at;
    return entry;
}

std::vector<Entry> pending_range(int count)
{
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(pending(i));
    return entries;
}

class UploadTest : public testing::SendingFixture {
protected:
    void SetUp() override
    {
        SendingFixture::SetUp();
        QUV_ASSERT_OK(store().set_upload_enabled(true));
    }

    void keep(std::vector<Entry> entries) { QUV_ASSERT_OK(store().save_outbox(std::move(entries), now)); }

    std::vector<std::size_t> batch_sizes() const
    {
        std::vector<std::size_t> sizes;
        for (const auto& request : measurement.received("benchmarkresults"))
            sizes.push_back(nlohmann::json::parse(request.body)["reports"].size());
        return sizes;
    }

    Entry kept(int number) { return entry_of(fmt::format("report-{:04}", number)); }
    // Reads the outbox again on each call. An unknown id fails the test without stopping it, and
    // the checks that follow see a default entry.
    Entry entry_of(const std::string& id)
    {
        for (auto& entry : store().outbox())
            if (entry.report.facts().id == id)
                return entry;
        ADD_FAILURE() << "no entry " << id;
        return {};
    }
};

TEST(BatchSize, KeepsWithinFiftyEntriesAndTheByteBudget)
{
    auto small = pending_range(120);
    EXPECT_EQ(next_batch_size(small), 50u);
    EXPECT_EQ(next_batch_size(std::span(small).last(20)), 20u);
    EXPECT_EQ(next_batch_size({}), 0u);

    // A report too large for any batch still goes, alone.
    std::vector<Entry> large { pending(1, now, now, 250'000), pending(2) };
    EXPECT_EQ(next_batch_size(large), 1u);

    // Two reports whose estimate lands exactly on the budget go together.
    Entry first = pending(1);
    // The estimate is 64 bytes plus, for each report, its text and one byte. Each text is
    // therefore made (max_batch_bytes - 64) / 2 - 1 long, so that 64 + two texts + 2 is the budget
    // itself and the third report stays out.
    std::size_t overhead = first.report.text().size();
    std::size_t pad = (max_batch_bytes - 64) / 2 - 1 - overhead;
    std::vector<Entry> exact { pending(1, now, now, pad), pending(2, now, now, pad), pending(3) };
    ASSERT_EQ(64 + exact[0].report.text().size() + exact[1].report.text().size() + 2, max_batch_bytes);
    EXPECT_EQ(next_batch_size(exact), 2u);
    // One byte over the budget leaves the second report for the next batch.
    exact[1] = pending(2, now, now, pad + 1);
    EXPECT_EQ(next_batch_size(exact), 1u);
}

TEST(BatchBody, ListsTheReportsAsKeptBeforeTheSchema)
{
    std::vector<Entry> batch { pending(1, 5), pending(2, 6) };
    EXPECT_EQ(batch_body(batch),
        R"({"reports":[{"id":"report-0001","at":5,"pad":""},{"id":"report-0002","at":6,"pad":""}],)"
        R"("schema":"quv.benchmark-result/1"})");
}

TEST_F(UploadTest, SendsDueEntriesInSignedBatchesAndRecordsTheRun)
{
    keep(pending_range(120));
    QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(sender(), now));

    EXPECT_EQ(batch_sizes(), (std::vector<std::size_t> { 50, 50, 20 }));
    ASSERT_EQ(measurement.registrations().size(), 1u);
    for (const auto& request : measurement.received("benchmarkresults")) {
        EXPECT_TRUE(request.signature_ok);
        EXPECT_EQ(request.install, measurement.registrations()[0]);
    }
    EXPECT_EQ(report, (SyncReport { .at = now, .attempted = 120, .sent = 120, .accepted = 120 }));
    EXPECT_EQ(store().inbox_state().last_sync, report);
    Entry sent = kept(7);
    EXPECT_EQ(sent.status, EntryStatus::sent);
    EXPECT_EQ(sent.attempts, 1u);
    EXPECT_EQ(sent.sent_at, now);

    // Nothing is due any more: no request at all, and the run is still kept.
    QUV_ASSERT_OK_AND_ASSIGN(auto idle, sync(sender(), now + 1));
    EXPECT_EQ(measurement.received("benchmarkresults").size(), 3u);
    EXPECT_EQ(idle, (SyncReport { .at = now + 1 }));
    EXPECT_EQ(store().inbox_state().last_sync, idle);
}

TEST_F(UploadTest, WithoutAKeyringTheInstallRegistersOnceAndItsCredentialsLastForTheRun)
{
    keys.refuse_with("Secret Service: Cannot autolaunch D-Bus without X11 $DISPLAY");
    // The fixture owns `keys`, so the shared pointer gets a deleter that does nothing. One gate
    // serves all three rounds, and the warning is expected once, not three times.
    site::vault::keyed::KeyringGate gate(
        std::shared_ptr<site::vault::keyed::KeyStore>(&keys, [](site::vault::keyed::KeyStore*) {}));
    ::testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round) {
        keep({ pending(round) });
        QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(Sender { reports, sending, *http, gate }, now + round));
        EXPECT_EQ(report.sent, 1u) << report.error.value_or("");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        "QUV skills found no keyring, so sign-in lasts until it quits: "
        "Secret Service: Cannot autolaunch D-Bus without X11 $DISPLAY\n");

    ASSERT_EQ(measurement.registrations().size(), 1u);
    for (const auto& request : measurement.received("benchmarkresults")) {
        EXPECT_TRUE(request.signature_ok);
        EXPECT_EQ(request.install, measurement.registrations()[0]);
    }
    EXPECT_TRUE(store().registered());
    // No credentials reached the disk: the running store counts as registered, while a second
    // store opened on the same folders does not.
    EXPECT_FALSE(std::filesystem::exists(state_file("install.bin")));
    EXPECT_FALSE(Reports(temp.path() / "home", temp.path() / "support").registered());
}

TEST_F(UploadTest, AnOutboxWithNothingDueNeverRegisters)
{
    Entry later = pending(1);
    // One millisecond short of due. The run registers no install, yet it is still recorded, with 1
    // pending.
    later.next_attempt_at = now + 1;
    keep({ later });
    QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(sender(), now));
    EXPECT_EQ(report, (SyncReport { .at = now, .pending = 1 }));
    EXPECT_TRUE(measurement.registrations().empty());
    EXPECT_FALSE(store().registered());
    EXPECT_EQ(store().inbox_state().last_sync, report);
}

TEST_F(UploadTest, TurnedOffReadsAndWritesNothing)
{
    keep(pending_range(3));
    QUV_ASSERT_OK(store().set_upload_enabled(false));
    // The refusal comes before any registration, and last_sync stays unset.
    QUV_ASSERT_ERROR(sync(sender(), now), "Report upload is turned off.");
    EXPECT_TRUE(measurement.registrations().empty());
    EXPECT_EQ(store().inbox_state().last_sync, std::nullopt);
}

TEST_F(UploadTest, OldReportsExpireAndThoseFromBeforeAForgetStayLocal)
{
    // Roughly eight days back, beyond the one-week age limit, so the rows below can tell the two
    // rules apart.
    constexpr std::int64_t forgotten = now - 700'000'000;
    measurement::State state;
    state.forgotten_at = forgotten;
    QUV_ASSERT_OK(store().save_measurement_state(state));
    // An entry stays local if either of its times is not later than the forget, and this goes
    // before age: row 4 is over a week old yet local, not rejected. Row 5 is one millisecond past
    // the forget, so age decides. Both limits include the exact value, as rows 1, 3 and 4 show.
    keep({
        pending(1, now - 604'800'000, now - 10), // a week old
        pending(2, now - 603'000'000, now - 10), // just not expired
        pending(3, now - 50, forgotten), // received at the forget
        pending(4, forgotten, now - 10), // written at the forget
        pending(5, forgotten + 1, now - 10), // after it, but too old
        pending(6, now - 50, forgotten + 1), // after it
    });
    // The forget marks the store's deletion pending only when registered,
    // so upload stays on here.
    QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(sender(), now));

    EXPECT_EQ(kept(1).status, EntryStatus::rejected);
    EXPECT_EQ(kept(1).error, "expired");
    EXPECT_EQ(kept(2).status, EntryStatus::sent);
    EXPECT_EQ(kept(3).status, EntryStatus::local);
    EXPECT_EQ(kept(4).status, EntryStatus::local);
    EXPECT_EQ(kept(5).status, EntryStatus::rejected);
    EXPECT_EQ(kept(6).status, EntryStatus::sent);
    EXPECT_EQ(report.rejected, 2u);
    EXPECT_EQ(report.sent, 2u);
    EXPECT_EQ(batch_sizes(), (std::vector<std::size_t> { 2 }));
}

TEST_F(UploadTest, RefusedBatchesBackOffAndAreGivenUpAfterTheEighthRefusal)
{
    // Dated well ahead of the runs below, which together cover 15,240,000 ms, so age plays no
    // part.
    keep({ pending(1, now + 100'000'000) });
    std::int64_t at = now;
    const std::vector<std::int64_t> waits { 120'000, 240'000, 480'000, 960'000, 1'920'000, 3'840'000,
        7'680'000 };
    // Each wait is double the last, from two minutes up. Each run starts at exactly the recorded
    // next_attempt_at, so an entry is due at that millisecond, not after it.
    for (std::int64_t wait : waits) {
        measurement.answer_next("benchmarkresults", 422, "{}");
        QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(sender(), at));
        EXPECT_EQ(report.error, "127.0.0.1 answered 422.");
        Entry entry = kept(1);
        EXPECT_EQ(entry.status, EntryStatus::pending);
        EXPECT_EQ(entry.next_attempt_at, at + wait);
        EXPECT_EQ(entry.error, "127.0.0.1 answered 422.");
        at += wait;
    }
    measurement.answer_next("benchmarkresults", 422, "{}");
    QUV_ASSERT_OK_AND_ASSIGN(auto last, sync(sender(), at));
    EXPECT_EQ(last.rejected, 1u);
    EXPECT_EQ(last.pending, 0u);
    EXPECT_EQ(kept(1).status, EntryStatus::rejected);
    EXPECT_EQ(kept(1).attempts, 8u);
    EXPECT_EQ(measurement.received("benchmarkresults").size(), 8u);
}

TEST_F(UploadTest, AFailedBatchStopsTheRunAndDelaysTheRest)
{
    // What one answer to the first batch leads to: how long that batch waits, how long the untried
    // rest waits, and how many batches the site sees. A `rest_wait` of 0 means the run went on to
    // the others.
    struct Case {
        fakes::ScriptedAnswer answer;
        std::int64_t batch_wait;
        std::int64_t rest_wait;
        std::size_t batches;
    };
    // A 500 delays the batch by two minutes and the rest by one. A 429 holds everything for
    // Retry-After, so "90" becomes 90'000 ms, or for an hour when the header is absent or
    // unreadable. A 413 delays that batch alone, and the two others still go.
    for (const Case& c : {
             Case { { 500, "{}" }, 120'000, 60'000, 1 },
             Case { { 429, "{}", "90" }, 90'000, 90'000, 1 },
             Case { { 429, "{}" }, 3'600'000, 3'600'000, 1 },
             Case { { 429, "{}", "soon" }, 3'600'000, 3'600'000, 1 },
             Case { { 413, "{}" }, 120'000, 0, 3 },
         }) {
        SCOPED_TRACE(c.answer.status);
        // The cases share one store and one site, so the outbox starts over and requests are
        // counted from `before`.
        std::filesystem::remove(state_file("outbox.jsonl"));
        keep(pending_range(120));
        std::size_t before = measurement.received("benchmarkresults").size();
        measurement.answer_next("benchmarkresults", c.answer);
        QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(sender(), now));
        EXPECT_EQ(measurement.received("benchmarkresults").size() - before, c.batches);
        EXPECT_EQ(kept(0).next_attempt_at, now + c.batch_wait);
        EXPECT_EQ(kept(0).attempts, 1u);
        EXPECT_EQ(kept(0).error, fmt::format("127.0.0.1 answered {}.", c.answer.status));
        if (c.rest_wait) {
            EXPECT_EQ(kept(60).next_attempt_at, now + c.rest_wait);
            EXPECT_EQ(kept(60).attempts, 0u);
            EXPECT_EQ(report.pending, 120u);
        } else {
            EXPECT_EQ(kept(60).status, EntryStatus::sent);
            EXPECT_EQ(report.pending, 50u);
        }
        // Three batches would be 150, but the last holds 20, so 30 come off to give 120.
        EXPECT_EQ(report.attempted, c.batches * 50 - (c.batches == 3 ? 30 : 0));
        EXPECT_EQ(report.error, fmt::format("127.0.0.1 answered {}.", c.answer.status));
    }
}

TEST_F(UploadTest, ASignatureRefusalForgetsTheInstallAndRequeuesTheInventory)
{
    keep(pending_range(3));
    measurement::State state;
    state.enabled = true;
    state.inventory["skill-a"] = measurement::Presence { "claude", "elle" };
    QUV_ASSERT_OK(store().save_measurement_state(state));
    measurement.answer_next("benchmarkresults", 401, R"({"error":"other"})");
    QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(sender(), now));

    // A 401 drops the stored credentials and queues an install event for the one skill in the
    // inventory. The reports themselves wait two minutes, as after other refusals.
    EXPECT_EQ(report.error, "127.0.0.1 answered 401.");
    EXPECT_FALSE(std::filesystem::exists(state_file("install.bin")));
    auto requeued = store().measurement_state().queue;
    ASSERT_EQ(requeued.size(), 1u);
    EXPECT_EQ(requeued[0]["type"], "install");
    EXPECT_EQ(kept(0).next_attempt_at, now + 120'000);

    // With the credentials gone, this run registers again and signs as the second install.
    QUV_ASSERT_OK_AND_ASSIGN(auto again, sync(sender(), now + 120'000));
    EXPECT_EQ(measurement.registrations().size(), 2u);
    EXPECT_EQ(again.sent, 3u);
    EXPECT_EQ(measurement.received("benchmarkresults").back().install, measurement.registrations()[1]);
}

TEST_F(UploadTest, AFailedRegistrationSendsNothingButKeepsTheSorting)
{
    // The second is past the week. Its rejection is saved even though registration fails, and the
    // first is not charged an attempt, because no batch was sent.
    keep({ pending(1), pending(2, now - 700'000'000) });
    measurement.answer_next("api/olcum/kayit", 503, "{}");
    QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(sender(), now));
    EXPECT_EQ(report.error, "127.0.0.1 did not register this app (503).");
    EXPECT_EQ(report.attempted, 0u);
    EXPECT_TRUE(measurement.received("benchmarkresults").empty());
    EXPECT_EQ(kept(2).status, EntryStatus::rejected);
    EXPECT_EQ(kept(1).status, EntryStatus::pending);
    EXPECT_EQ(kept(1).attempts, 0u);
}

TEST_F(UploadTest, AnUnreachableSiteBacksOffWithTheTransportText)
{
    keep(pending_range(2));
    // With credentials already in place the run gets past registration, so it is the batch that
    // fails to connect.
    Credentials credentials { std::string(32, 'a'), std::string(64, 'b') };
    QUV_ASSERT_OK(store().save_credentials(keys, credentials));
    auto closed
        = Http::create(util::http::Endpoints { .site = "https://127.0.0.1:1", .ca_file = site.ca_file() });
    ASSERT_TRUE(closed);
    QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(Sender { reports, sending, *closed, keys }, now));
    EXPECT_EQ(report.error, "127.0.0.1 could not be reached.");
    EXPECT_EQ(kept(0).next_attempt_at, now + 120'000);
    EXPECT_EQ(kept(1).next_attempt_at, now + 120'000);
}

TEST_F(UploadTest, TheStoreStaysFreeWhileABatchIsUnderWay)
{
    keep(pending_range(2));
    // The last field holds the answer back until measurement.release().
    measurement.answer_next(
        "benchmarkresults", fakes::ScriptedAnswer { 200, R"({"accepted":2,"duplicate":5})", {}, true });
    auto run = std::async(std::launch::async, [this] { return sync(sender(), now); });
    // Waits up to 10 seconds (2000 times 5 ms) for the request to arrive, which puts the run in
    // the middle of its batch.
    for (int i = 0; i < 2000 && measurement.received("benchmarkresults").empty(); ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(measurement.received("benchmarkresults").size(), 1u);

    {
        // The lock is free, and a second sender has to wait its turn.
        auto guard = reports.try_lock();
        ASSERT_TRUE(guard);
        std::vector<Entry> grown = (*guard)->outbox();
        // Saved while the batch is out. The run has to write its results into the outbox as it is
        // by then, or entry 9 would be lost.
        grown.push_back(pending(9));
        QUV_ASSERT_OK((*guard)->save_outbox(grown, now));
    }
    EXPECT_FALSE(sending.try_lock());
    measurement.release();
    QUV_ASSERT_OK_AND_ASSIGN(auto report, run.get());
    EXPECT_EQ(report.sent, 2u);
    EXPECT_EQ(report.accepted, 2u);
    // Taken from the site's answer as it stands, though the batch held only two.
    EXPECT_EQ(report.duplicate, 5u);
    EXPECT_EQ(report.pending, 1u);
    EXPECT_EQ(kept(9).status, EntryStatus::pending);
    EXPECT_EQ(kept(1).status, EntryStatus::sent);
}

TEST_F(UploadTest, SwitchingUploadOffStopsBeforeTheNextBatch)
{
    keep(pending_range(60));
    measurement.answer_next("benchmarkresults", fakes::ScriptedAnswer { 200, "{}", {}, true });
    auto run = std::async(std::launch::async, [this] { return sync(sender(), now); });
    for (int i = 0; i < 2000 && measurement.received("benchmarkresults").empty(); ++i)
        std::this_thread::sleep_for(5ms);
    // Takes effect between batches: the 50 under way are finished and recorded, and the 10 left
    // keep zero attempts.
    QUV_ASSERT_OK((*reports.lock())->set_upload_enabled(false));
    measurement.release();
    QUV_ASSERT_OK_AND_ASSIGN(auto report, run.get());
    EXPECT_EQ(measurement.received("benchmarkresults").size(), 1u);
    EXPECT_EQ(report.sent, 50u);
    EXPECT_EQ(report.pending, 10u);
    EXPECT_EQ(kept(55).attempts, 0u);
}


TEST_F(UploadTest, AQuitDuringABatchEndsTheRunAndRecordsNoFailure)
{
    keep(pending_range(120));
    // Sends are counted from 1, so the first batch goes through and the second is cut before it
    // reaches the site.
    testing::QuittingTransport quitting(*http, "benchmarkresults", 2);

    QUV_ASSERT_OK_AND_ASSIGN(auto report, sync(Sender { reports, sending, quitting, keys }, now));

    EXPECT_EQ(batch_sizes(), std::vector<std::size_t> { 50 });
    EXPECT_EQ(kept(0).status, EntryStatus::sent);
    // Entry 50 is in the cut batch, 100 in one never tried. Neither gets an attempt, an error or a
    // delay, whereas an unreachable site makes its entries wait two minutes.
    for (int number : { 50, 100 }) {
        EXPECT_EQ(kept(number).status, EntryStatus::pending) << number;
        EXPECT_EQ(kept(number).attempts, 0u) << number;
        EXPECT_EQ(kept(number).next_attempt_at, std::nullopt) << number;
        EXPECT_EQ(kept(number).error, std::nullopt) << number;
    }
    // The cut batch is not counted as attempted, which leaves 120 - 50 = 70 pending.
    EXPECT_EQ(report.attempted, 50u);
    EXPECT_EQ(report.pending, 70u);
}

} // namespace
} // namespace quv::reports::upload_test
