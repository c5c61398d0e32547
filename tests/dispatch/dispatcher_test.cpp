/*
 * Binds small handlers to commands of the table, calls them and checks what comes out. A call is
 * looked up by name, its arguments are checked, the handler runs in place or through the executor,
 * and events and the answer land in one outbox in order. GoogleTest builds a new fixture for each
 * test, so a test binds the handlers it needs itself. Failures take two forms: plain text for
 * local commands, and an object with code, kind and message for site_ commands.
 */
#include "dispatch/dispatcher.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "support/command_harness.h"

namespace quv::dispatch {
namespace {

using json = nlohmann::ordered_json;

// The harness is a protected base, so the test bodies, which GoogleTest puts in derived classes,
// can use dispatcher, executor, outbox and call directly. The leading colons matter: ::testing is
// GoogleTest, testing alone is the project's own namespace.
class DispatcherTest : public ::testing::Test, protected testing::CommandHarness { };

TEST_F(DispatcherTest, UnknownNamesAreComparedByteForByte)
{
    ASSERT_TRUE(dispatcher.bind(
        "smoke_enabled", [](const Arguments&, CommandContext&) { return Answer::success(false); }));
    // These would reach the bound smoke_enabled if names were matched without regard to case,
    // trimmed, or compared by prefix.
    for (std::string_view name : { "SMOKE_ENABLED", "smoke_enabled ", "smoke", "" }) {
        Answer answer = call(name);
        EXPECT_FALSE(answer.ok) << name;
        EXPECT_EQ(answer.value, json(command_not_found_text(name)));
    }
    EXPECT_EQ(call("smoke_enabled").value, json(false));
    EXPECT_EQ(command_not_found_text("x_y"), "Command x_y not found");
}

TEST_F(DispatcherTest, ArgumentsAreCheckedBeforeTheCommandRuns)
{
    int runs = 0;
    ASSERT_TRUE(dispatcher.bind("set_install_enabled", [&](const Arguments& args, CommandContext&) {
        // Counts entries into the handler: it stays 0 through the four refused calls, which shows
        // that the checks come first.
        ++runs;
        return Answer::success(json { { "id", args.text("id") }, { "enabled", args.boolean("enabled") } });
    }));
    struct Case {
        json arguments;
        std::string error;
    };
    const Case cases[] = {
        { json::object(),
            "invalid args `id` for command `set_install_enabled`: command set_install_enabled missing "
            "required key id" },
        { json { { "id", 7 }, { "enabled", true } },
            "invalid args `id` for command `set_install_enabled`: invalid type: integer `7`, expected a "
            "string" },
        { json { { "id", "a" }, { "enabled", "yes" } },
            "invalid args `enabled` for command `set_install_enabled`: invalid type: string \"yes\", "
            "expected a boolean" },
        { json { { "id", "a" }, { "enabled", nullptr } },
            "invalid args `enabled` for command `set_install_enabled`: command set_install_enabled missing "
            "required key enabled" },
    };
    for (const Case& c : cases) {
        Answer answer = call("set_install_enabled", c.arguments);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, json(c.error));
    }
    EXPECT_EQ(runs, 0);
    // A key the command does not declare, here extra, does not lead to a refusal.
    Answer answer = call("set_install_enabled", json { { "id", "a" }, { "enabled", true }, { "extra", 1 } });
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, (json { { "id", "a" }, { "enabled", true } }));
}

TEST_F(DispatcherTest, AnyValueIsAcceptedButMustBePresent)
{
    ASSERT_TRUE(dispatcher.bind("smoke_complete",
        [](const Arguments&, CommandContext&) { return Answer::failure_text("Tanılama modu kapalı."); }));
    // For a key of kind any, null counts as a value, whereas a null id or enabled above is
    // reported as missing. The handler's own text in the answer shows that it ran.
    EXPECT_EQ(call("smoke_complete", json { { "report", nullptr } }).value, json("Tanılama modu kapalı."));
    EXPECT_EQ(call("smoke_complete").value,
        json("invalid args `report` for command `smoke_complete`: command smoke_complete missing required "
             "key report"));
}

TEST_F(DispatcherTest, SynchronousCommandsAnswerBeforeInvokeReturns)
{
    ASSERT_TRUE(dispatcher.bind(
        "smoke_enabled", [](const Arguments&, CommandContext&) { return Answer::success(false); }));
    EXPECT_EQ(dispatcher.invoke(1, "smoke_enabled", json::object()), Dispatched::answered);
    // A main_thread command goes past the executor, so both counters stay at 0 and its answer is
    // already in the outbox.
    EXPECT_EQ(executor.tasks + executor.blocking, 0);
    EXPECT_EQ(outbox.log().size(), 1u);
}

TEST_F(DispatcherTest, TaskCommandsRunThroughTheExecutor)
{
    // No handler is bound in this test and both calls still start: the way a command runs comes
    // from its table entry, not from its handler.
    EXPECT_EQ(dispatcher.invoke(1, "overview", json::object()), Dispatched::started);
    EXPECT_EQ(dispatcher.invoke(2, "site_session", json::object()), Dispatched::started);
    EXPECT_EQ(executor.blocking, 1);
    EXPECT_EQ(executor.tasks, 1);
}

TEST_F(DispatcherTest, UnservedCommandsSayTheyAreNotInThisBuild)
{
    // Both names are in the table but have no handler here, which gives a different text from the
    // "not found" of an unknown name.
    Answer local = call("reports_summary");
    EXPECT_FALSE(local.ok);
    EXPECT_EQ(local.value, json("The command reports_summary is not available in this build of QUV skills."));

    Answer site = call("site_badges");
    EXPECT_FALSE(site.ok);
    EXPECT_EQ(site.value,
        (json { { "code", "unavailable" }, { "kind", "internal" },
            { "message", "The command site_badges is not available in this build of QUV skills." } }));
}

TEST_F(DispatcherTest, AThrowingBodyBecomesTheFailedTaskAnswer)
{
    // The return type has to be written out, as a lambda that only throws would be deduced to
    // return void.
    ASSERT_TRUE(dispatcher.bind("overview",
        [](const Arguments&, CommandContext&) -> Answer { throw std::runtime_error("disk on fire"); }));
    ASSERT_TRUE(dispatcher.bind(
        "site_me", [](const Arguments&, CommandContext&) -> Answer { throw std::runtime_error("boom"); }));
    EXPECT_EQ(call("overview").value, json("The background task of overview failed: disk on fire"));
    EXPECT_EQ(call("site_me").value,
        (json { { "code", "task" }, { "kind", "internal" },
            { "message", "The background task of site_me failed: boom" } }));
}

TEST_F(DispatcherTest, EventsEmittedByACommandPrecedeItsAnswer)
{
    ASSERT_TRUE(dispatcher.bind("install_item", [](const Arguments& args, CommandContext& context) {
        context.emit("install-progress", json { { "stage", "prepare" }, { "itemId", args.text("id") } });
        context.emit("install-progress", json { { "stage", "done" }, { "itemId", args.text("id") } });
        return Answer::success(json { { "id", "record" } });
    }));
    // install_item is a blocking command, yet nothing waits before the log is read, so the test
    // needs the harness's executor to have finished it by then.
    dispatcher.invoke(9, "install_item", json { { "id", "mcp:x" }, { "agentId", "claude" } });
    auto log = outbox.log();
    ASSERT_EQ(log.size(), 3u);
    // std::get throws when an entry holds the other type, so these three reads also check the
    // order: two events, then the answer.
    EXPECT_EQ(std::get<testing::RecordedEvent>(log[0]).payload["stage"], "prepare");
    EXPECT_EQ(std::get<testing::RecordedEvent>(log[1]).payload["stage"], "done");
    // The answer carries the call number given to invoke, which ties it to its call.
    EXPECT_EQ(std::get<testing::RecordedAnswer>(log[2]).call, 9u);
}

TEST_F(DispatcherTest, BindingRefusesUnknownAndDuplicateNames)
{
    auto handler = [](const Arguments&, CommandContext&) { return Answer::success(nullptr); };
    EXPECT_EQ(
        dispatcher.bind("no_such_command", handler).error(), "cannot bind no_such_command: no such command");
    ASSERT_TRUE(dispatcher.bind("overview", handler));
    // A second bind is refused even with the same handler, and does not replace the first.
    EXPECT_EQ(dispatcher.bind("overview", handler).error(), "cannot bind overview: bound already");
}

} // namespace
} // namespace quv::dispatch
