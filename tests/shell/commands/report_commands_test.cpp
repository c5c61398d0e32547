/*
 * Exercises the report and measurement commands together with the catalog and install commands
 * that work with the same Native. SetUp binds all three groups to one dispatcher, with a fake site
 * as the upload target and an in-memory key store. Tests put their input into files, in the inbox
 * under the home folder or in the state folder, then send commands and look at answers, files and
 * what the fake site received. Some hold or poison the report store's lock, so when a command
 * takes that lock is part of what is checked.
 */
#include "shell/commands/report_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "fakes/site/fake_site_measurement.h"
#include "fakes/site/memory_key_store.h"
#include "report_skill/state.h"
#include "shell/commands/catalog_commands.h"
#include "shell/commands/install_commands.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

class ReportCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        auto machine = testing::test_machine(home());
        // No live catalog is passed here; the skill index test relies on that when it expects no
        // known slug.
        native = std::make_shared<Native>(machine, temp.path() / "state",
            core::SharedCatalog::create(testing::catalog_of({})), std::nullopt);
        // Started before its address is read into the upload settings below.
        site.start();
        // Only the site address and its certificate file are named; the remaining endpoints keep
        // their defaults.
        ASSERT_TRUE(bind_report_commands(dispatcher, native,
            ReportUpload {
                keys, util::http::Endpoints { .site = site.base_url(), .ca_file = site.ca_file() } }));
        ASSERT_TRUE(bind_catalog_commands(dispatcher, native));
        // machine is captured by value because the bound commands run after SetUp has returned.
        // The callback does the real lookup, so agent_health reflects what is on disk.
        ASSERT_TRUE(bind_install_commands(dispatcher, native, util::http::Endpoints::compiled_in(),
            [machine](const core::Agent& agent, const fs::path&) {
                return report_skill::agent_state(agent, machine);
            }));
        // This folder marks Claude as present on the machine; report_setup then lists Claude and
        // no other agent.
        fs::create_directories(home() / ".claude");
    }

    fs::path home() const { return temp.path() / "home"; }
    // The skill file that appears for Claude when collecting is turned on.
    fs::path claude_copy() const { return home() / ".claude/skills/quv-report/SKILL.md"; }

    testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    // Holds on to site, so it is declared after it and destroyed before it.
    fakes::FakeSiteMeasurement measurement { site };
    std::shared_ptr<fakes::MemoryKeyStore> keys = std::make_shared<fakes::MemoryKeyStore>();
    std::shared_ptr<Native> native;
};

TEST_F(ReportCommandsTest, CollectionPutsTheSkillInPlaceAndTakesItAway)
{
    Answer before = call("report_setup");
    ASSERT_TRUE(before.ok) << before.value.dump();
    // collect is null, not false, as long as nobody has chosen. Comparing the dumped text also
    // pins the order of the keys.
    EXPECT_EQ(before.value.dump(),
        R"({"collect":null,"off":[],"agents":[{"agentId":"claude","name":"Claude Code","enabled":false,"state":"missing","sharedWith":[]}]})");

    Answer on = call("set_report_collect", { { "enabled", true } });
    ASSERT_TRUE(on.ok) << on.value.dump();
    EXPECT_EQ(on.value["collect"], true);
    EXPECT_EQ(on.value["agents"][0]["state"], "current");
    EXPECT_EQ(on.value["agents"][0]["path"], (home() / ".claude/skills/quv-report").string());
    EXPECT_TRUE(fs::exists(claude_copy()));
    // Claude is the second entry here, and its state comes from the callback given in SetUp.
    EXPECT_EQ(call("agent_health").value[1]["reportSkill"], "current");

    Answer off = call("set_report_agent", { { "agentId", "claude" }, { "enabled", false } });
    ASSERT_TRUE(off.ok) << off.value.dump();
    // Turning off a single agent is remembered in off and removes that agent's copy.
    EXPECT_EQ(off.value["off"], json::array({ "claude" }));
    EXPECT_EQ(off.value["agents"][0]["enabled"], false);
    EXPECT_FALSE(fs::exists(claude_copy()));
    // SetUp made only .claude, so the skills folder came with the copy and has to go with it once
    // it is empty.
    EXPECT_FALSE(fs::exists(home() / ".claude/skills"));
}

TEST_F(ReportCommandsTest, OverviewBringsBackADeletedCopyWhileCollecting)
{
    ASSERT_TRUE(call("set_report_collect", { { "enabled", true } }).ok);
    // Removes the whole quv-report folder behind the application's back while the collect setting
    // stays on.
    fs::remove_all(claude_copy().parent_path());
    ASSERT_TRUE(call("overview").ok);
    EXPECT_TRUE(fs::exists(claude_copy()));
}

TEST_F(ReportCommandsTest, UnknownAgentsAreRefusedBeforeAnyLock)
{
    // held keeps the store locked until the test ends. A command that took the lock before
    // checking the agent would be stuck behind it, so getting an answer at all shows that the
    // check comes first. Claude differs from the known id claude only in case, which is enough to
    // be unknown.
    auto held = native->reports()->lock();
    ASSERT_TRUE(held);
    EXPECT_EQ(call("set_report_agent", { { "agentId", "Claude" }, { "enabled", true } }).value,
        json("Ajan bulunamadı."));
}

TEST_F(ReportCommandsTest, UploadSwitch)
{
    EXPECT_EQ(call("get_report_upload").value, json(false));
    EXPECT_EQ(call("set_report_upload", { { "enabled", true } }).value, json(true));
    EXPECT_EQ(call("get_report_upload").value, json(true));
    // A pending deletion overrides the switch that was just turned on: reading it gives false, and
    // turning it on is refused. Since the file is written behind the store's back, this also shows
    // that it is read again for the next command.
    testing::write_file(temp.path() / "state/reports/measurement.json", R"({"deletion_pending":true})");
    EXPECT_EQ(call("get_report_upload").value, json(false));
    Answer refused = call("set_report_upload", { { "enabled", true } });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, json("Wait for the measurement deletion to finish."));
}

TEST_F(ReportCommandsTest, ABrokenStoreAnswersEveryCommandAlike)
{
    // The throw destroys held while an exception is unwinding the stack, and a lock released that
    // way marks the store as poisoned. The rest of the test works on that store.
    try {
        auto held = native->reports()->lock();
        throw std::runtime_error("fault while holding the store");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(native->reports()->is_poisoned());
    // The arguments are well formed, so the shared message comes from the poisoned store and not
    // from argument checks.
    for (auto [name, args] : std::vector<std::pair<const char*, json>> {
             { "report_setup", json::object() },
             { "set_report_collect", { { "enabled", true } } },
             { "set_report_agent", { { "agentId", "claude" }, { "enabled", true } } },
             { "get_report_upload", json::object() },
             { "set_report_upload", { { "enabled", true } } },
             { "reports_summary", json::object() },
             { "reports_list", json::object() },
             { "reports_sync", json::object() },
             { "get_measurement_status", json::object() },
             { "set_measurement_enabled", { { "enabled", true } } },
             { "measurement_feedback", { { "itemId", "x" }, { "useful", true } } },
             { "measurement_forget", json::object() },
         }) {
        Answer answer = call(name, args);
        EXPECT_FALSE(answer.ok) << name;
        EXPECT_EQ(answer.value, json("Could not access reports.")) << name;
    }
    // The switches in the list above must fail before they save any setting.
    EXPECT_FALSE(fs::exists(temp.path() / "state/reports/settings.json"));
    // The overview skips its report step and answers all the same.
    EXPECT_TRUE(call("overview").ok);
}

TEST_F(ReportCommandsTest, SummaryAndListShowWhatTheAgentsReported)
{
    // The inbox file holds one report and one line that is not JSON. The bad line is counted and
    // skipped, so the summary shows a total of 1 and 1 invalid line.
    testing::write_file(home() / ".quv/reports/inbox/claude-20250101.jsonl",
        "{\"outcome\":\"completed\",\"rating\":4}\nnot json\n");
    Answer summary = call("reports_summary");
    ASSERT_TRUE(summary.ok) << summary.value.dump();
    EXPECT_EQ(summary.value["total"], 1);
    EXPECT_EQ(summary.value["invalidLines"], 1);
    // A null limit is accepted; the measurement test below leaves the argument out altogether.
    Answer list = call("reports_list", { { "limit", nullptr } });
    ASSERT_TRUE(list.ok) << list.value.dump();
    ASSERT_EQ(list.value.size(), 1U);
    // The inbox line names no os, so this value was added when the report was taken in.
    EXPECT_EQ(list.value[0]["report"]["os"], "linux");
    EXPECT_EQ(list.value[0]["status"], "pending");
    // A failed ingest leaves the answers alone.
    fs::remove(temp.path() / "state/reports/report-ids.key");
    // A folder with something in it can be neither read nor overwritten as a key file, so taking
    // in codex-1.jsonl fails and the list still has only the earlier report.
    fs::create_directories(temp.path() / "state/reports/report-ids.key/x");
    testing::write_file(home() / ".quv/reports/inbox/codex-1.jsonl", "{\"outcome\":\"failed\"}\n");
    Answer kept = call("reports_list", { { "limit", 5 } });
    ASSERT_TRUE(kept.ok) << kept.value.dump();
    EXPECT_EQ(kept.value.size(), 1U);
}

TEST_F(ReportCommandsTest, SyncUploadsWhatTheAgentsReportedOnlyWhileTurnedOn)
{
    testing::write_file(home() / ".quv/reports/inbox/claude-20250101.jsonl", "{\"outcome\":\"completed\"}\n");
    EXPECT_EQ(call("reports_sync").value, json("Report upload is turned off."));
    // The inbox is left for the next command that reads it.
    EXPECT_FALSE(fs::exists(temp.path() / "state/reports/outbox.jsonl"));

    ASSERT_TRUE(call("set_report_upload", { { "enabled", true } }).ok);
    Answer synced = call("reports_sync");
    ASSERT_TRUE(synced.ok) << synced.value.dump();
    // The single inbox line is followed through the upload: one attempted, one sent, one accepted,
    // and one signed request at the site.
    EXPECT_EQ(synced.value["attempted"], 1);
    EXPECT_EQ(synced.value["sent"], 1);
    EXPECT_EQ(synced.value["accepted"], 1);
    auto received = measurement.received("benchmarkresults");
    ASSERT_EQ(received.size(), 1U);
    EXPECT_TRUE(received[0].signature_ok);
    // The result of the sync is kept, and the summary repeats it unchanged as lastSync.
    EXPECT_EQ(call("reports_summary").value["lastSync"], synced.value);
}

TEST_F(ReportCommandsTest, OtherReportCommandsAnswerWhileAnUploadWaitsOnTheSite)
{
    testing::write_file(home() / ".quv/reports/inbox/claude-20250101.jsonl", "{\"outcome\":\"completed\"}\n");
    ASSERT_TRUE(call("set_report_upload", { { "enabled", true } }).ok);
    // The last field makes the fake hold this answer until release is called, which keeps the
    // upload in flight for as long as the test needs.
    measurement.answer_next("benchmarkresults", fakes::ScriptedAnswer { 200, "{}", {}, true });
    // Its own call id, apart from the harness's count that the summary uses.
    auto upload = std::async(std::launch::async, [this] {
        // The command and the wait for its answer both run on the second thread, which leaves this
        // one free to ask for the summary.
        dispatcher.invoke(1000, "reports_sync", json::object());
        return outbox.answer_of(1000);
    });
    // Waits until the request has reached the site, for at most 2000 rounds of 5 ms, about 10
    // seconds. Without this the summary could run before the upload had begun and would prove
    // nothing.
    for (int i = 0; i < 2000 && measurement.received("benchmarkresults").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(measurement.received("benchmarkresults").size(), 1U);

    Answer summary = call("reports_summary");
    ASSERT_TRUE(summary.ok) << summary.value.dump();
    // The report stays pending until the site has answered. That the summary returns at all shows
    // that the sync does not keep the store locked during the request.
    EXPECT_EQ(summary.value["pending"], 1);
    // Has to come before upload.get, which would otherwise wait for an answer that is still being
    // held.
    measurement.release();
    Answer synced = upload.get();
    ASSERT_TRUE(synced.ok) << synced.value.dump();
    // The held answer was status 200 with an empty object, which is enough for the report to count
    // as sent.
    EXPECT_EQ(synced.value["sent"], 1) << synced.value.dump();
}

TEST_F(ReportCommandsTest, MeasurementSwitchForgetAndVotes)
{
    EXPECT_EQ(call("get_measurement_status").value.dump(),
        R"({"enabled":false,"deletionPending":false,"registered":false})");
    // The same vote is refused twice for different reasons: first because sharing is off, then,
    // with sharing on, because nothing is known of item x. The second call also shows that agentId
    // may be null.
    EXPECT_EQ(call("measurement_feedback", { { "itemId", "x" }, { "useful", true } }).value,
        json("Measurement sharing is off."));
    Answer on = call("set_measurement_enabled", { { "enabled", true } });
    ASSERT_TRUE(on.ok) << on.value.dump();
    EXPECT_EQ(on.value["enabled"], true);
    EXPECT_EQ(
        call("measurement_feedback", { { "itemId", "x" }, { "useful", true }, { "agentId", nullptr } }).value,
        json("No shared install or use was found for this skill."));

    // A reference measurement has seen takes a vote.
    {
        // The inner block releases the lock before the next command, which needs it too.
        auto store = native->reports()->lock();
        ASSERT_TRUE(store);
        ASSERT_TRUE((*store)->observe_app_install("k:voted", "claude", 1));
    }
    Answer vote = call("measurement_feedback", { { "itemId", "k:voted" }, { "useful", false } });
    ASSERT_TRUE(vote.ok) << vote.value.dump();
    // A vote that was accepted answers null, so ok is what tells success from failure.
    EXPECT_EQ(vote.value, json(nullptr));

    // With the install registered, forget leaves the deletion pending, and
    // switching on is refused after the inbox was taken in.
    testing::write_file(temp.path() / "state/reports/install.bin", "sealed");
    // registered was false at the start of the test; the file written above is what makes it true.
    EXPECT_EQ(call("measurement_forget").value.dump(),
        R"({"enabled":false,"deletionPending":true,"registered":true})");
    testing::write_file(home() / ".quv/reports/inbox/codex-1.jsonl", "{\"outcome\":\"failed\"}\n");
    EXPECT_EQ(call("set_measurement_enabled", { { "enabled", true } }).value,
        json("Wait for the measurement deletion to finish."));
    // codex-1.jsonl is the only inbox file in this test, hence the single entry.
    EXPECT_EQ(call("reports_list").value.size(), 1U);
}

TEST_F(ReportCommandsTest, TheSkillIndexKeysAgentsByTheirCanonicalId)
{
    // The entries test how keys are formed. The first has a display name and the folder PDF, the
    // second ends its path in a slash, the third is a server and not a skill. The two skills
    // become claude with pdf and codex with pdf, so by_agent has 2 entries, while by_folder goes
    // by the folder name alone and has 1.
    testing::write_file(temp.path() / "state/state.json", R"({"installed":[
        {"id":"1","itemId":"a","agentId":"Claude Code","name":"A","type":"skill","at":"2026-01-01T00:00:00Z","path":"/h/.claude/skills/PDF"},
        {"id":"2","itemId":"quv-live:pdf-site","agentId":"codex","name":"B","type":"skill","at":"2026-01-01T00:00:00Z","path":"/h/.agents/skills/pdf/"},
        {"id":"3","itemId":"c","agentId":"codex","name":"C","type":"mcp","at":"2026-01-01T00:00:00Z","path":"/h/.codex/config.toml","key":"quv-1"}
    ]})");
    auto index = native->skill_index();
    EXPECT_EQ(index.by_agent.size(), 2U);
    // The answer has two levels: the outer one says that the folder is known for this agent, and
    // the inner one is empty because no slug is known for its item.
    ASSERT_TRUE(index.for_agent("claude", "pdf"));
    EXPECT_EQ(*index.for_agent("claude", "pdf"), std::nullopt);
    EXPECT_EQ(index.by_folder.size(), 1U);
    EXPECT_TRUE(index.refs);
    // Without a live catalog no slug is known.
    EXPECT_EQ(*index.for_folder("pdf"), std::nullopt);
    // A state file that does not parse gives an empty index, not an error.
    testing::write_file(temp.path() / "state/state.json", "garbage");
    EXPECT_TRUE(native->skill_index().by_agent.empty());
}

} // namespace
} // namespace quv::shell
