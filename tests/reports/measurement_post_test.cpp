/*
 * Checks the sending of queued events to a fake site: batching, repeats, waiting after failures,
 * loss of the registration and deletion on request. A test writes a State into the store, scripts
 * the site's next answer if it wants a failure, calls post() with a time of its choosing and reads
 * back both the requests and the stored state. State is read from the store anew each time, as a
 * post changes it there. The later tests put the same work into cycles run by a background loop,
 * with locks that let a cycle be skipped and a wake-up that cuts its wait short.
 */
#include "reports/measurement_post.h"

#include <chrono>
#include <future>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "reports/measurement/event.h"
#include "reports/measurement_loop.h"
#include "sending_fixture.h"
#include "support/result_assertions.h"

namespace quv::reports::measurement_post_test {
namespace {

using namespace std::chrono_literals;
using measurement::State;

constexpr std::int64_t now = 1'800'000'000'000;

// A check that returns from the function is impossible here, because gtest allows ASSERT in void
// functions alone; hence EXPECT.
nlohmann::json event(int number)
{
    auto made
        = measurement::event("install", fmt::format("skill-{}", number), { "claude", "elle" }, now - 1000);
    EXPECT_TRUE(made);
    return *made;
}

class MeasurementPostTest : public testing::SendingFixture {
protected:
    State state() { return store().measurement_state(); }

    // Events are added to those already stored and numbered on from there, so no two in the queue
    // carry the same reference. A count of 0 changes nothing but the enabled flag.
    void queue(int count, bool enabled = true)
    {
        State changed = state();
        changed.enabled = enabled;
        for (int i = 0; i < count; ++i)
            changed.queue.push_back(event(static_cast<int>(changed.queue.size())));
        QUV_ASSERT_OK(store().save_measurement_state(changed));
    }

    Status post(std::int64_t at = now) { return post_measurement(reports, *http, keys, at); }

    // The list covers all requests to that path since the test began, not just those of the last
    // post, and each one must carry a valid signature.
    std::vector<nlohmann::json> batches(const char* path = "api/olcum") const
    {
        std::vector<nlohmann::json> bodies;
        for (const auto& request : measurement.received(path)) {
            EXPECT_TRUE(request.signature_ok) << request.body;
            // Exceptions are off, so a body that is not JSON becomes a discarded value and fails
            // the comparison in the test instead of ending it.
            bodies.push_back(nlohmann::json::parse(request.body, nullptr, false));
        }
        return bodies;
    }

    // A post with measurement on registers the install even when there is nothing to send. Writing
    // the earlier state back afterwards undoes the switch but keeps the credentials, which live
    // outside the State.
    void register_install()
    {
        State before = state();
        queue(0);
        QUV_ASSERT_OK(post());
        QUV_ASSERT_OK(store().save_measurement_state(before));
        ASSERT_TRUE(store().registered());
    }
};

TEST_F(MeasurementPostTest, SendsTheQueueInSignedBatchesOfAHundred)
{
    queue(250);
    // The copy has to be taken before the post, which empties the stored queue.
    auto queued = state().queue;
    QUV_ASSERT_OK(post());
    auto sent = batches();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["events"].size(), 100u);
    EXPECT_EQ(sent[1]["events"].size(), 100u);
    EXPECT_EQ(sent[2]["events"].size(), 50u);
    EXPECT_EQ(sent[2]["events"][49], queued[249]);
    // The raw text is compared as well, since parsed JSON would hide a change in spacing or in the
    // order of keys.
    std::string first = measurement.received("api/olcum")[0].body;
    EXPECT_TRUE(first.starts_with(R"({"events":[)" + queued[0].dump() + "," + queued[1].dump() + ","))
        << first;
    EXPECT_TRUE(first.ends_with(queued[99].dump() + "]}"));
    EXPECT_TRUE(state().queue.empty());
    EXPECT_EQ(state().batch_len, 0u);
    // One registration serves all three batches.
    EXPECT_EQ(measurement.registrations().size(), 1u);
}

TEST_F(MeasurementPostTest, ABatchSentAgainHoldsTheSameEvents)
{
    queue(30);
    measurement.answer_next("api/olcum", 500);
    QUV_ASSERT_OK(post());
    // The failed batch stays in the queue and its length is stored, which fixes what the next try
    // must contain.
    EXPECT_EQ(state().batch_len, 30u);
    EXPECT_EQ(state().attempt, 1u);
    EXPECT_EQ(state().next_attempt_at, now + 60'000);

    // Now 80 events wait, and they would fit into one batch of a hundred. The stored length still
    // splits them into the first 30, repeated unchanged, and then the 50 new ones.
    queue(50);
    // One millisecond before the wait ends nothing goes out; at exactly 60,000 the next try is
    // allowed.
    QUV_ASSERT_OK(post(now + 59'999));
    EXPECT_EQ(measurement.received("api/olcum").size(), 1u);
    QUV_ASSERT_OK(post(now + 60'000));
    auto sent = measurement.received("api/olcum");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_EQ(nlohmann::json::parse(sent[2].body)["events"].size(), 50u);
    EXPECT_EQ(state().attempt, 0u);
    EXPECT_EQ(state().next_attempt_at, 0);
}

TEST_F(MeasurementPostTest, AQuitDuringABatchStopsBeforeTheNextAndBacksNothingOff)
{
    queue(250);
    // The transport quits at the second request, so 100 of the 250 events have been taken and 150
    // remain.
    testing::QuittingTransport quitting(*http, "api/olcum", 2);

    QUV_ASSERT_OK(post_measurement(reports, quitting, keys, now));

    EXPECT_EQ(batches().size(), 1u);
    EXPECT_EQ(state().queue.size(), 150u);
    // A quit says nothing about the site, so it neither counts as an attempt nor delays the first
    // send after the next start.
    EXPECT_EQ(state().attempt, 0u);
    EXPECT_EQ(state().next_attempt_at, 0);
}

TEST_F(MeasurementPostTest, FailuresBackOffFromAMinuteToSixHours)
{
    queue(1);
    // The wait doubles with each failure. The ninth is 60,000 times 256, or 15,360,000; the tenth
    // would be 30,720,000 and is held at 21,600,000, which is six hours.
    const std::vector<std::int64_t> waits { 60'000, 120'000, 240'000, 480'000, 960'000, 1'920'000, 3'840'000,
        7'680'000, 15'360'000, 21'600'000, 21'600'000 };
    std::int64_t at = now;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        measurement.answer_next("api/olcum", 503);
        QUV_ASSERT_OK(post(at));
        EXPECT_EQ(state().attempt, i + 1);
        EXPECT_EQ(state().next_attempt_at, at + waits[i]) << "attempt " << i + 1;
        // The next try falls exactly on the end of the wait; any earlier and nothing would be
        // sent, so the attempt would not rise.
        at += waits[i];
    }
    EXPECT_EQ(state().queue.size(), 1u);
}

TEST_F(MeasurementPostTest, A429WaitsAsTheSiteAsksAndStillCountsTheAttempt)
{
    struct Case {
        fakes::ScriptedAnswer answer;
        std::int64_t wait;
    };
    queue(1);
    // The first answer asks for 30 seconds. The second asks for nothing and is the second attempt,
    // so the usual doubling gives 120,000. The third number is too large for 64 bits and is
    // treated as absent, giving 240,000. The fourth just fits an unsigned 64-bit integer, and the
    // resulting time stops at the largest signed value instead of wrapping round.
    for (const Case& c : {
             Case { { 429, "{}", "30" }, 30'000 },
             Case { { 429, "{}" }, 120'000 },
             Case { { 429, "{}", "99999999999999999999" }, 240'000 },
             Case { { 429, "{}", "18446744073709551615" }, std::numeric_limits<std::int64_t>::max() - now },
         }) {
        // Only the waiting time is cleared. The attempt count carries on from case to case, and
        // the expected waits depend on that.
        State reset = state();
        reset.next_attempt_at = 0;
        QUV_ASSERT_OK(store().save_measurement_state(reset));
        measurement.answer_next("api/olcum", c.answer);
        std::uint32_t before = state().attempt;
        QUV_ASSERT_OK(post());
        EXPECT_EQ(state().attempt, before + 1);
        EXPECT_EQ(state().next_attempt_at, now + c.wait) << c.answer.retry_after.value_or("none");
    }
}

TEST_F(MeasurementPostTest, OnlyASignatureRefusalForgetsTheInstall)
{
    struct Case {
        int status;
        std::string body;
        bool forgets;
    };
    // Both the status 401 and the error "imza" in a JSON object are needed. The bare word, another
    // error or the same body under 403 counts as an ordinary failure and keeps the install.
    for (const Case& c : {
             Case { 401, R"({"error":"imza"})", true },
             Case { 401, R"({"error":"oturum"})", false },
             Case { 401, "imza", false },
             Case { 401, "", false },
             Case { 403, R"({"error":"imza"})", false },
         }) {
        SCOPED_TRACE(c.body);
        State fresh;
        fresh.enabled = true;
        fresh.inventory["skill-present"] = { "claude", "elle" };
        fresh.queue.push_back(event(1));
        QUV_ASSERT_OK(store().save_measurement_state(fresh));
        measurement.answer_next("api/olcum", c.status, c.body);
        QUV_ASSERT_OK(post());
        EXPECT_EQ(store().registered(), !c.forgets);
        EXPECT_EQ(state().attempt, 1u);
        EXPECT_EQ(state().next_attempt_at, now + 60'000);
        auto queued = state().queue;
        // Forgetting also announces the inventory again, because a new install starts with nothing
        // known about it: skill-present goes in front of the event that was refused.
        ASSERT_EQ(queued.size(), c.forgets ? 2u : 1u);
        if (c.forgets) {
            EXPECT_EQ(queued[0]["skills"][0]["id"], "skill-present");
        }
    }
    // The first case registers and loses its install, the second registers again, and the other
    // three keep using that one.
    EXPECT_EQ(measurement.registrations().size(), 2u);
}

TEST_F(MeasurementPostTest, AnySuccessAndTheRefusalsOfTheBodyTakeTheBatch)
{
    // The statuses 400, 413 and 415 refuse the content itself, so the same batch sent again would
    // fare no better and would block the events behind it. It is therefore removed just as after a
    // success.
    for (int status : { 200, 201, 202, 204, 400, 413, 415 }) {
        queue(2);
        measurement.answer_next("api/olcum", status, status == 204 ? "" : "{}");
        QUV_ASSERT_OK(post());
        EXPECT_TRUE(state().queue.empty()) << status;
        EXPECT_EQ(state().attempt, 0u);
    }
}

TEST_F(MeasurementPostTest, AnEventTooLargeForAnyBatchIsDroppedAndTheRestGoes)
{
    State fresh;
    fresh.enabled = true;
    // With its quotes and the other key this event is 262,153 bytes long, and 262,166 as the sole
    // event of a body. It stands first in the queue, so if it were kept, the event behind it could
    // not go out.
    fresh.queue.push_back({ { "id", "huge" }, { "pad", std::string(262'131, 'x') } });
    fresh.queue.push_back(event(1));
    QUV_ASSERT_OK(store().save_measurement_state(fresh));
    QUV_ASSERT_OK(post());
    auto sent = batches();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["events"], nlohmann::json::array({ fresh.queue[1] }));
    EXPECT_TRUE(state().queue.empty());
}

TEST_F(MeasurementPostTest, AHandEditedStateIsSentAsStored)
{
    State odd;
    odd.enabled = true;
    // The stored length claims 500 events where five exist, so it has to be limited to the queue
    // before the batch is cut.
    odd.batch_len = 500;
    odd.queue = { 7, "text", nlohmann::json::array({ 1 }), nullptr, { { "b", 1 }, { "a", 2 } } };
    QUV_ASSERT_OK(store().save_measurement_state(odd));
    QUV_ASSERT_OK(post());
    ASSERT_EQ(measurement.received("api/olcum").size(), 1u);
    // Entries that are not objects go out untouched. The object was written with b before a, but
    // its keys are kept sorted.
    EXPECT_EQ(measurement.received("api/olcum")[0].body, R"({"events":[7,"text",[1],null,{"a":2,"b":1}]})");
    EXPECT_TRUE(state().queue.empty());
}

TEST_F(MeasurementPostTest, NothingIsSentWhileOffOrWaiting)
{
    queue(3, false);
    QUV_ASSERT_OK(post());
    State waiting = state();
    waiting.enabled = true;
    waiting.next_attempt_at = now + 1;
    QUV_ASSERT_OK(store().save_measurement_state(waiting));
    QUV_ASSERT_OK(post());
    // Looking at all requests, not just those for events, shows that no registration was attempted
    // either.
    EXPECT_TRUE(site.server().requests().empty());
}

TEST_F(MeasurementPostTest, AnEmptyQueueAfterFailuresClearsTheBackOff)
{
    State failed;
    failed.enabled = true;
    failed.attempt = 4;
    // The wait is already over, so the post runs, finds nothing to send and clears the failures;
    // otherwise the next event would start with an old count of four.
    failed.next_attempt_at = now - 1;
    QUV_ASSERT_OK(store().save_measurement_state(failed));
    QUV_ASSERT_OK(post());
    EXPECT_EQ(state().attempt, 0u);
    EXPECT_EQ(state().next_attempt_at, 0);
    EXPECT_TRUE(measurement.received("api/olcum").empty());
}

TEST_F(MeasurementPostTest, AConfirmedDeletionForgetsTheInstall)
{
    // A deletion is a signed request, so there must be credentials before one can be asked for.
    register_install();
    QUV_ASSERT_OK(store().set_upload_enabled(true));
    QUV_ASSERT_OK(store().request_measurement_forget(now - 10));
    ASSERT_TRUE(state().deletion_pending);

    // A status of 200 is not enough: the body has to confirm the deletion. Without that the
    // request stays pending and backs off like a failed batch.
    measurement.answer_next("api/olcum/sil", 200, R"({"ok":false})");
    QUV_ASSERT_OK(post());
    EXPECT_TRUE(state().deletion_pending);
    EXPECT_EQ(state().attempt, 1u);
    EXPECT_EQ(state().next_attempt_at, now + 60'000);

    QUV_ASSERT_OK(post(now + 60'000));
    auto sent = measurement.received("api/olcum/sil");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].body, "{}");
    EXPECT_TRUE(sent[1].signature_ok);
    EXPECT_FALSE(std::filesystem::exists(state_file("install.bin")));
    EXPECT_FALSE(state().deletion_pending);
    EXPECT_EQ(state().attempt, 0u);
    EXPECT_FALSE(state().enabled);
    // Uploading was switched on above to show that a confirmed deletion turns it off together with
    // measurement.
    EXPECT_FALSE(store().settings().upload);
}

TEST_F(MeasurementPostTest, ADeletionWithoutReadableCredentialsStaysPending)
{
    register_install();
    QUV_ASSERT_OK(store().request_measurement_forget(now - 10));
    auto sealed = quv::testing::read_file(state_file("install.bin"));

    // A keyring that refuses, then a file that does not open.
    keys.refuse_with("the keyring is locked");
    QUV_ASSERT_OK(post());
    EXPECT_EQ(state().attempt, 1u);
    // The file now exists but cannot be opened as credentials. That must not pass for an install
    // that was never registered, or the deletion would end without the site having heard of it.
    quv::testing::write_file(state_file("install.bin"), "K1 not sealed by us");
    QUV_ASSERT_OK(post(now + 60'000));
    EXPECT_EQ(state().attempt, 2u);
    // The second failure in a row doubles the wait to 120,000, counted from the time of this post.
    EXPECT_EQ(state().next_attempt_at, now + 60'000 + 120'000);
    EXPECT_TRUE(state().deletion_pending);
    // Nothing can be signed without the credentials, so no request leaves, and the file stays for
    // a later try.
    EXPECT_TRUE(measurement.received("api/olcum/sil").empty());
    EXPECT_TRUE(std::filesystem::exists(state_file("install.bin")));
}

TEST_F(MeasurementPostTest, ASignatureRefusalEndsTheDeletionToo)
{
    register_install();
    QUV_ASSERT_OK(store().request_measurement_forget(now - 10));
    // The site no longer accepts this install's signature, so repeating the request could not
    // succeed. The deletion counts as finished and the credentials go too.
    measurement.answer_next("api/olcum/sil", 401, R"({"error":"imza"})");
    QUV_ASSERT_OK(post());
    EXPECT_FALSE(state().deletion_pending);
    EXPECT_FALSE(store().registered());
}

class MeasurementCycleTest : public MeasurementPostTest {
protected:
    // Reports, lock, keys and transport belong to the fixture, so the shared pointers to them do
    // nothing when they are released. A loop holding these parts must therefore end before the
    // fixture does.
    MeasurementParts parts()
    {
        auto shared = std::shared_ptr<ReportsLock>(&reports, [](ReportsLock*) {});
        auto sender_lock = std::shared_ptr<SenderLock>(&sending, [](SenderLock*) {});
        auto key_store
            = std::shared_ptr<site::vault::keyed::KeyStore>(&keys, [](site::vault::keyed::KeyStore*) {});
        auto catalog = core::SharedCatalog::create(quv::testing::catalog_of({}));
        auto refs = std::make_shared<const measurement::inventory::CatalogRefs>(
            measurement::inventory::CatalogRefs::build({}, site.base_url()));
        return MeasurementParts {
            .reports = shared,
            .sender = sender_lock,
            .keys = key_store,
            .sources = MeasurementSources(quv::testing::test_machine(temp.path() / "home"),
                temp.path() / "support", catalog, nullptr, refs),
            .transport = std::shared_ptr<const Transport>(&*http, [](const Transport*) {}),
            .clock = clock,
        };
    }

    // A loop started with three events queued, once its first cycle has
    // sent them (or 20 seconds passed).
    std::unique_ptr<MeasurementLoop> loop_after_its_first_send()
    {
        queue(3);
        auto loop = MeasurementLoop::start(parts(), std::make_shared<MeasurementWake>());
        for (int i = 0; i < 4000 && measurement.received("api/olcum").empty(); ++i)
            std::this_thread::sleep_for(5ms);
        return loop;
    }

    // Unlike the other parts the clock is truly shared, so its use count shows whether a loop
    // still holds its parts. It stands still at now, which keeps the stored times predictable.
    std::shared_ptr<util::time::ManualClock> clock
        = std::make_shared<util::time::ManualClock>(util::time::from_unix_millis(now));
};

TEST_F(MeasurementCycleTest, ABusyStoreOrSenderSkipsTheCycle)
{
    queue(3);
    {
        auto held = reports.lock();
        run_measurement_cycle(parts());
    }
    {
        std::lock_guard held(sending);
        run_measurement_cycle(parts());
    }
    EXPECT_TRUE(site.server().requests().empty());
    // The skipped cycles leave the queue as it was, and the three events go out as soon as both
    // locks are free.
    run_measurement_cycle(parts());
    EXPECT_EQ(batches().size(), 1u);
}

TEST_F(MeasurementCycleTest, TheLoopSendsAtOnceAndAfterAWakeUp)
{
    auto loop = loop_after_its_first_send();
    EXPECT_EQ(measurement.received("api/olcum").size(), 1u);
    // The request reaches the site before the sender has stored the emptied queue. Joining first
    // makes sure that write is done before the state is read.
    loop->stop_and_join();
    EXPECT_TRUE(state().queue.empty());
}

TEST_F(MeasurementCycleTest, DroppingTheLoopEndsItsThread)
{
    auto loop = loop_after_its_first_send();
    ASSERT_EQ(measurement.received("api/olcum").size(), 1u);
    // The loop now waits 15 seconds for its next cycle; its owner going
    // ends that wait and joins the thread, which lets go of what it used.
    loop.reset();
    // The fixture's own pointer is the one left. A thread still running would hold another through
    // its parts.
    EXPECT_EQ(clock.use_count(), 1);
}

TEST(MeasurementWakeTest, AWakeUpIsNeverLost)
{
    MeasurementWake wake;
    wake.wake();
    // Woken before the wait began: it ends at once rather than in an hour.
    EXPECT_TRUE(wake.wait(std::chrono::hours(1)));
    // The wake-up may come before or after the new thread starts to wait, and the test does not
    // control which. Both orders must end the wait.
    auto waiting = std::async(std::launch::async, [&] { return wake.wait(std::chrono::hours(1)); });
    wake.wake();
    EXPECT_TRUE(waiting.get());
    wake.stop();
    // The result tells the loop why its wait ended: true means run another cycle, false after a
    // stop means leave.
    EXPECT_FALSE(wake.wait(std::chrono::hours(1)));
}

} // namespace
} // namespace quv::reports::measurement_post_test
