/*
 * Checks the stored measurement state and the operations that change its queue in memory. State
 * travels to text and back without loss, and text that does not fit gives a default State instead
 * of an error. The queue holds events in sending order, and batch_len says how many at its front
 * belong to a batch already under way. Capping must leave that front alone, while requeueing puts
 * new events before it and therefore has to reset the count.
 */
#include "reports/measurement/state.h"

#include <gtest/gtest.h>

#include "reports/measurement/event.h"
#include "support/result_assertions.h"
#include "util/json/write.h"

namespace quv::reports::measurement {
namespace {

// The nested braces build an array with one object of two keys. There is no id, unlike in real
// events, so that whole events can be compared for equality.
nlohmann::json queued(std::string_view type, std::string_view reference, std::int64_t at)
{
    return { { "type", type }, { "at", at }, { "agent", "claude" },
        { "skills", nlohmann::json::array({ { { "id", reference }, { "installed_via", "elle" } } }) } };
}

std::string reference_of(const nlohmann::json& event)
{
    return event["skills"][0]["id"].get<std::string>();
}

TEST(MeasurementState, ReadsMissingUnknownAndGarbageAsDefaults)
{
    auto only_enabled = state_of_text(R"({"enabled":true,"later":{"x":[1]}})");
    State expected;
    expected.enabled = true;
    EXPECT_EQ(only_enabled, expected);
    // One value of the wrong type, or an inventory entry lacking its "via", discards the whole
    // text rather than just that key. Unknown keys, as in the case above, do no harm.
    for (const char* text : { "", "{", "[]", "\xff", R"({"enabled":"yes"})", R"({"inventory":{"k:a":{"agent":"x"}}})" })
        EXPECT_EQ(state_of_text(text), State {}) << text;
}

TEST(MeasurementState, WritesEveryKeyInOrderWithSortedMapsAndEvents)
{
    State state;
    state.enabled = true;
    // k:b is given first so that the expected text proves the sorting.
    state.inventory = { { "k:b", { "codex", "elle" } }, { "k:a", { "claude", "uygulama" } } };
    state.queue = { queued("install", "k:a", 5) };
    state.batch_len = 1;
    state.attempt = 2;
    state.next_attempt_at = -1;
    std::string text = util::json::to_text(util::json::to_json(state), util::json::Layout::pretty);
    // The outer keys keep a fixed order that is not alphabetical, while the keys within an event
    // are sorted: "agent" comes first although queued() names "type" first.
    EXPECT_EQ(text,
        "{\n  \"enabled\": true,\n  \"deletion_pending\": false,\n  \"inventory\": {\n    \"k:a\": {\n"
        "      \"agent\": \"claude\",\n      \"via\": \"uygulama\"\n    },\n    \"k:b\": {\n"
        "      \"agent\": \"codex\",\n      \"via\": \"elle\"\n    }\n  },\n  \"seen\": {},\n"
        "  \"queue\": [\n    {\n      \"agent\": \"claude\",\n      \"at\": 5,\n      \"skills\": [\n"
        "        {\n          \"id\": \"k:a\",\n          \"installed_via\": \"elle\"\n        }\n"
        "      ],\n      \"type\": \"install\"\n    }\n  ],\n  \"batch_len\": 1,\n  \"attempt\": 2,\n"
        "  \"next_attempt_at\": -1,\n  \"forgotten_at\": 0\n}");
    EXPECT_EQ(state_of_text(text), state);
    EXPECT_EQ(util::json::write_text(Status { true, false, true }),
        R"({"enabled":true,"deletionPending":false,"registered":true})");
}

TEST(MeasurementEvent, HasExactlyItsKeysAndAFreshId)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto first, event("install", "k:demo", { "codex", "uygulama" }, 42));
    QUV_ASSERT_OK_AND_ASSIGN(auto second, event("install", "k:demo", { "codex", "uygulama" }, 42));
    std::string id = first["id"].get<std::string>();
    EXPECT_EQ(id.size(), 32U);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The id has the shape of a random UUID written without hyphens, whose thirteenth digit is its
    // version, 4.
    EXPECT_EQ(id[12], '4');
    EXPECT_NE(first["id"], second["id"]);
    // The id differs from call to call, so it is taken out before the rest is compared as text.
    first.erase("id");
    EXPECT_EQ(first.dump(),
        R"({"agent":"codex","at":42,"skills":[{"id":"k:demo","installed_via":"uygulama"}],"type":"install"})");
}

TEST(MeasurementQueueCap, DropsTheOldestBehindTheBatchInFlight)
{
    constexpr std::size_t cap = max_queued_events;
    struct Case {
        const char* name;
        std::size_t queued;
        std::uint64_t batch_len;
        std::size_t kept;
        // The original position of the event right behind the batch.
        std::size_t behind_batch;
    };
    // In the third case cap + 5 events wait and 3 are in the batch. Five must go, and the oldest
    // behind the batch are those at positions 3 to 7, so number 8 follows the batch afterwards. In
    // the last case the batch covers the whole queue, nothing may be dropped, and the queue stays
    // above the cap.
    for (const Case& c : {
             Case { "under the cap", 100, 10, 100, 10 },
             Case { "over, no batch", cap + 5, 0, cap, 5 },
             Case { "over, batch kept", cap + 5, 3, cap, 8 },
             Case { "batch beyond the queue", cap + 5, cap + 50, cap + 5, cap + 5 },
         }) {
        State state;
        for (std::size_t i = 0; i < c.queued; ++i)
            state.queue.push_back({ { "n", i } });
        state.batch_len = c.batch_len;
        cap_queue(state);
        ASSERT_EQ(state.queue.size(), c.kept) << c.name;
        // batch_len may exceed the queue, so it is limited before it serves as an index.
        std::size_t batch = std::min<std::size_t>(c.batch_len, c.queued);
        for (std::size_t i = 0; i < batch; ++i)
            ASSERT_EQ(state.queue[i]["n"], i) << c.name;
        // With the whole queue in the batch there is no event behind it to look at.
        if (batch < state.queue.size()) {
            EXPECT_EQ(state.queue[batch]["n"], c.behind_batch) << c.name;
        }
        EXPECT_EQ(state.queue.back()["n"], c.queued - 1) << c.name;
    }
}

TEST(RequeueInventory, AnnouncesWhatTheQueueDoesNotAndKeepsTheRest)
{
    State state;
    state.inventory = { { "k:a", { "claude", "elle" } }, { "k:b", { "codex", "uygulama" } } };
    // seen also holds k:c, which the inventory lacks. Its presence there supplies the agent and
    // origin of the new event, which is why cursor is expected below and not the claude of the
    // queued ones.
    state.seen = state.inventory;
    state.seen["k:c"] = { "cursor", "otonom" };
    state.queue = { queued("install", "k:a", 9'000'000'000), queued("feedback", "k:c", 8'000'000'000),
        queued("install", "k:c", 7), nlohmann::json("odd"), queued("mystery", "k:z", 1) };
    state.batch_len = 3;
    std::int64_t now = 9'000'000'000;
    QUV_ASSERT_OK(requeue_inventory(state, now));

    // The five old entries all stay, the odd string and the unknown type included, and two
    // announcements join them at the front.
    ASSERT_EQ(state.queue.size(), 7U);
    // k:c is only named by feedback before its install, so it is announced
    // again; k:a already has its install queued. The last in order comes
    // first.
    EXPECT_EQ(reference_of(state.queue[0]), "k:c");
    EXPECT_EQ(reference_of(state.queue[1]), "k:b");
    EXPECT_EQ(state.queue[0]["agent"], "cursor");
    EXPECT_EQ(state.queue[0]["skills"][0]["installed_via"], "otonom");
    EXPECT_EQ(state.queue[0]["type"], "install");
    // The oldest queued `at` is 1, which lies more than seven days back.
    EXPECT_EQ(state.queue[0]["at"], now - 604'740'000);
    EXPECT_EQ(state.queue[2], queued("install", "k:a", 9'000'000'000));
    // The front of the queue has changed, so the old count of 3 would now cover other events than
    // those sent before.
    EXPECT_EQ(state.batch_len, 0U);

    State quiet;
    quiet.inventory = { { "k:x", { "claude", "elle" } } };
    QUV_ASSERT_OK(requeue_inventory(quiet, 500));
    ASSERT_EQ(quiet.queue.size(), 1U);
    // With nothing queued there is no older time to go by, so the event takes the time passed in.
    EXPECT_EQ(quiet.queue[0]["at"], 500);
}

} // namespace
} // namespace quv::reports::measurement
