/*
 * Drives a Reports store in a temporary folder through the life of measurement sharing: switching
 * on and off, queueing installs and feedback, listing projects, capping the queue and forgetting.
 * Tests act through the store's own calls, then check the state read back with measurement_state()
 * or the files below support/reports. Order matters wherever an observation is expected to leave
 * something behind, since installs and projects observed while sharing is off are accepted but not
 * recorded.
 */
#include <gtest/gtest.h>

#include "core/support/files.h"
#include "reports/reports.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"
#include "util/json/write.h"

namespace quv::reports {
namespace {

using measurement::Presence;
using measurement::State;

// The leading colons pick GoogleTest's namespace. Inside quv a plain testing:: finds quv::testing,
// where TempFolder and write_file live.
class MeasurementStateTest : public ::testing::Test {
protected:
    // The folder matches the second path given to the store below, so tests can look at, plant or
    // damage the very files the store uses.
    std::filesystem::path file(const char* name) const { return temp.path() / "support" / "reports" / name; }
    void switch_on() { QUV_ASSERT_OK(store.set_measurement_enabled(true)); }

    // Must stay declared before store: members are initialised in this order, and the store's
    // initialiser already calls temp.path().
    testing::TempFolder temp;
    Reports store { temp.path() / "home", temp.path() / "support" };
};

TEST_F(MeasurementStateTest, SwitchesOnAndOffKeepingWhatWasGathered)
{
    EXPECT_EQ(store.measurement_status(), measurement::Status {});
    QUV_ASSERT_OK_AND_ASSIGN(auto on, store.set_measurement_enabled(true));
    EXPECT_TRUE(on.enabled);
    // The display name "Claude Code" is recorded as "claude", as the presence checks below show.
    QUV_ASSERT_OK(store.observe_app_install("k:demo", "Claude Code", 7));
    QUV_ASSERT_OK_AND_ASSIGN(auto off, store.set_measurement_enabled(false));
    EXPECT_FALSE(off.enabled);
    // Switching off only stops further gathering: the queued event, the inventory and the seen
    // entry all outlive it.
    auto state = store.measurement_state();
    EXPECT_EQ(state.queue.size(), 1U);
    EXPECT_EQ(state.inventory.at("k:demo"), (Presence { "claude", "uygulama" }));
    EXPECT_EQ(state.seen.at("k:demo"), (Presence { "claude", "uygulama" }));
}

TEST_F(MeasurementStateTest, ForgetWithoutRegistrationEndsPlainlyOff)
{
    switch_on();
    QUV_ASSERT_OK(store.set_upload_enabled(true));
    QUV_ASSERT_OK(store.observe_app_install("k:demo", "codex", 7));
    QUV_ASSERT_OK(store.observe_project(temp.path() / "project"));
    // With no install.bin in place there is no deletion to wait for, so the default status comes
    // back at once.
    QUV_ASSERT_OK_AND_ASSIGN(auto status, store.request_measurement_forget(1000));
    EXPECT_EQ(status, measurement::Status {});
    // Comparing with a State that differs from the default only in forgotten_at proves that the
    // queue, inventory and seen entries are gone, without naming each one.
    State expected;
    expected.forgotten_at = 1000;
    EXPECT_EQ(store.measurement_state(), expected);
    EXPECT_FALSE(store.settings().upload);
    EXPECT_FALSE(std::filesystem::exists(file("measurement-projects.json")));
    // Unlike the registered case in the next test, sharing may be switched on again straight away.
    QUV_ASSERT_OK(store.set_measurement_enabled(true));
}

TEST_F(MeasurementStateTest, ForgetWhileRegisteredWaitsForTheDeletion)
{
    // The presence of this file is enough to make the forget take the waiting path, even though
    // its content is plain text.
    testing::write_file(file("install.bin"), "sealed");
    State pending;
    pending.enabled = true;
    // Values other than zero, so that the reset made by the first forget request can be seen.
    pending.attempt = 3;
    pending.next_attempt_at = 99;
    QUV_ASSERT_OK(store.save_measurement_state(pending));
    QUV_ASSERT_OK_AND_ASSIGN(auto first, store.request_measurement_forget(10));
    EXPECT_EQ(first, (measurement::Status { false, true, true }));
    // The first request starts a fresh retry timing, a repeated one keeps it.
    EXPECT_EQ(store.measurement_state().attempt, 0U);
    auto retried = store.measurement_state();
    retried.attempt = 4;
    retried.next_attempt_at = 500;
    QUV_ASSERT_OK(store.save_measurement_state(retried));
    // The repeated request moves forgotten_at from 10 to 20 but leaves attempt 4 and the time 500
    // alone, so asking again does not disturb a running back-off.
    QUV_ASSERT_OK(store.request_measurement_forget(20));
    auto state = store.measurement_state();
    EXPECT_EQ(state.attempt, 4U);
    EXPECT_EQ(state.next_attempt_at, 500);
    EXPECT_EQ(state.forgotten_at, 20);
    QUV_ASSERT_ERROR(store.set_measurement_enabled(true), "Wait for the measurement deletion to finish.");
    QUV_ASSERT_ERROR(store.set_upload_enabled(true), "Wait for the measurement deletion to finish.");
}

TEST_F(MeasurementStateTest, FeedbackNeedsSharingAndAnItemSeen)
{
    // Sharing is checked before the skill: k:demo has not been seen either, yet the error names
    // the switch.
    QUV_ASSERT_ERROR(store.queue_feedback("k:demo", std::nullopt, true, 1), "Measurement sharing is off.");
    switch_on();
    QUV_ASSERT_ERROR(
        store.queue_feedback("k:demo", std::nullopt, true, 1), "No shared install or use was found for this skill.");
    // This install takes queue[0], which is why the two feedback events are read from queue[1] and
    // queue[2].
    QUV_ASSERT_OK(store.observe_app_install("k:demo", "codex", 1));
    QUV_ASSERT_OK(store.queue_feedback("k:demo", std::string("gemini-cli"), false, 2));
    // An agent name that is not known is no error. The event falls back to codex, the agent the
    // install was seen with, while "gemini-cli" above is known and becomes "gemini".
    QUV_ASSERT_OK(store.queue_feedback("k:demo", std::string("nobody"), true, 3));
    auto queue = store.measurement_state().queue;
    ASSERT_EQ(queue.size(), 3U);
    EXPECT_EQ(queue[1]["type"], "feedback");
    EXPECT_EQ(queue[1]["agent"], "gemini");
    EXPECT_EQ(queue[1]["useful"], false);
    EXPECT_EQ(queue[1]["skills"][0]["installed_via"], "uygulama");
    EXPECT_EQ(queue[2]["agent"], "codex");
}

TEST_F(MeasurementStateTest, AppInstallsNeedSharingAndAKnownAgent)
{
    // Succeeds without doing anything while sharing is off; not even the state file is created.
    QUV_ASSERT_OK(store.observe_app_install("k:demo", "codex", 1));
    EXPECT_FALSE(std::filesystem::exists(file("measurement.json")));
    switch_on();
    QUV_ASSERT_OK(store.observe_app_install("k:demo", "no such agent", 1));
    EXPECT_TRUE(store.measurement_state().queue.empty());
}

TEST_F(MeasurementStateTest, ProjectsAreListedOnceAndOnlyTheNewestHundredKept)
{
    auto project = temp.path() / "work" / "app";
    QUV_ASSERT_OK(store.observe_project(project));
    EXPECT_TRUE(store.measurement_projects().empty());
    switch_on();
    QUV_ASSERT_OK(store.observe_project(project));
    // A trailing slash and a "." in the middle are other spellings of the same folder, so the list
    // must still hold one entry.
    QUV_ASSERT_OK(store.observe_project(project.string() + "/"));
    QUV_ASSERT_OK(store.observe_project(temp.path() / "work" / "." / "app"));
    EXPECT_EQ(store.measurement_projects(), std::vector<std::filesystem::path> { project });
    EXPECT_EQ(testing::read_file(file("measurement-projects.json")), "[\n  \"" + project.string() + "\"\n]");

    // Together with the project above this makes 121 entries. The oldest 21 fall out, namely "app"
    // and 0 to 19, which leaves 20 to 119.
    for (int i = 0; i < 120; ++i)
        QUV_ASSERT_OK(store.observe_project(temp.path() / std::to_string(i)));
    auto projects = store.measurement_projects();
    ASSERT_EQ(projects.size(), measurement::max_projects);
    EXPECT_EQ(projects.front(), temp.path() / "20");
    EXPECT_EQ(projects.back(), temp.path() / "119");

    // A damaged list reads as an empty one instead of failing.
    testing::write_file(file("measurement-projects.json"), "{garbage");
    EXPECT_TRUE(store.measurement_projects().empty());
    QUV_ASSERT_OK(store.remove_measurement_projects());
    // Removing a list that is already gone counts as success, so callers need not check first.
    QUV_ASSERT_OK(store.remove_measurement_projects());
}

TEST_F(MeasurementStateTest, SavingCapsTheQueue)
{
    State state;
    state.enabled = true;
    // Marks the first two events as the current batch, which the cap must not touch. With three
    // events too many, 2, 3 and 4 are dropped, so position 1 still holds 1 and position 2 holds 5.
    state.batch_len = 2;
    for (std::size_t i = 0; i < measurement::max_queued_events + 3; ++i)
        state.queue.push_back({ { "n", i } });
    QUV_ASSERT_OK(store.save_measurement_state(state));
    auto saved = store.measurement_state();
    ASSERT_EQ(saved.queue.size(), measurement::max_queued_events);
    EXPECT_EQ(saved.queue[1]["n"], 1);
    EXPECT_EQ(saved.queue[2]["n"], 5);
}

} // namespace
} // namespace quv::reports
