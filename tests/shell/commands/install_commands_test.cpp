/*
 * Runs installs, switches, repairs and removals through the dispatcher against a temporary home
 * folder, and checks the answers, the progress events and the files left behind. The first fixture
 * binds the catalog and install commands to one shared Native; calling overview loads the
 * workspace, which changes need. The second fixture adds a fake site and turns measurement on, to
 * follow an install or removal from the command into the queue and on to the loop that sends it.
 * That loop runs on another thread, so the last test also fixes the order in which both sides
 * proceed.
 */
#include "shell/commands/install_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "fakes/site/fake_site_measurement.h"
#include "fakes/site/memory_key_store.h"
#include "reports/measurement_loop.h"
#include "shell/commands/catalog_commands.h"
#include "support/command_harness.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

class InstallCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        // Two items are enough: this one carries an install recipe, the one below has none and
        // serves the refusal test.
        auto server = testing::item("mcp:demo", "Demo server", "mcp");
        server.install = nlohmann::json {
            { "kind", "mcp" },
            { "config", { { "type", "stdio" }, { "command", "npx" }, { "args", { "-y", "@acme/demo" } } } },
        };
        auto bare = testing::item("skill:a/b:pdf/SKILL.md", "pdf");
        native = std::make_shared<Native>(testing::test_machine(home()), temp.path() / "state",
            core::SharedCatalog::create(testing::catalog_of({ server, bare })), std::nullopt);
        ASSERT_TRUE(bind_catalog_commands(dispatcher, native));
        // The callback stands in for the check of the report skill, and its fixed "missing" is
        // what agent_health later shows as reportSkill.
        ASSERT_TRUE(bind_install_commands(dispatcher, native, util::http::Endpoints::compiled_in(),
            [](const core::Agent&, const fs::path&) { return std::string("missing"); }));
        fs::create_directories(home() / ".claude");
    }

    fs::path home() const { return temp.path() / "home"; }

    std::vector<json> progress_events() const { return events_named("install-progress"); }

    testing::TempFolder temp;
    std::shared_ptr<Native> native;
};

TEST_F(InstallCommandsTest, ChangesWaitForTheWorkspaceAndUnknownItemsAreRefused)
{
    // No test step has called overview yet. A known item is refused for the unloaded workspace,
    // but an unknown one gets its own message, so the item is looked up first. Removal reports the
    // workspace even for an unknown id, and repair reports the missing record.
    EXPECT_EQ(call("install_item", { { "id", "mcp:demo" }, { "agentId", "claude" } }).value,
        json(std::string(workspace_not_loaded)));
    EXPECT_EQ(call("install_item", { { "id", "mcp:nowhere" }, { "agentId", "claude" } }).value,
        json("Catalog entry was not found."));
    EXPECT_EQ(call("remove_item", { { "id", "x" } }).value, json(std::string(workspace_not_loaded)));
    EXPECT_EQ(call("repair_install", { { "recordId", "x" } }).value, json("Kurulum kaydı bulunamadı."));
    // A refused install or repair counts as under way no longer.
    EXPECT_FALSE(native->install_jobs()->running());
}

TEST_F(InstallCommandsTest, InstallsReportsSwitchesChecksAndRemoves)
{
    // Loads the workspace; without it the install below would be refused with
    // workspace_not_loaded.
    ASSERT_TRUE(call("overview").ok);

    Answer installed = call("install_item", { { "id", "mcp:demo" }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    EXPECT_EQ(installed.value["itemId"], "mcp:demo");
    EXPECT_EQ(installed.value["agentId"], "claude");
    std::string record_id = installed.value["id"];

    auto events = progress_events();
    ASSERT_EQ(events.size(), 3u);
    // Comparing the dumped text pins the order of the keys as well as their values. A total that
    // is not known is sent as null, not left out.
    EXPECT_EQ(events[0].dump(),
        R"({"itemId":"mcp:demo","agentId":"claude","stage":"prepare","message":"Hedef ve kaynak denetleniyor","bytes":0,"total":null})");
    EXPECT_EQ(events[1]["stage"], "write");
    EXPECT_EQ(events[2]["stage"], "done");
    // Each event reaches the page before the answer.
    EXPECT_TRUE(std::holds_alternative<testing::RecordedEvent>(outbox.log()[outbox.log().size() - 2]));

    Answer health = call("agent_health");
    ASSERT_TRUE(health.ok) << health.value.dump();
    ASSERT_EQ(health.value.size(), 7u);
    EXPECT_EQ(health.value[1]["id"], "claude");
    EXPECT_EQ(health.value[1]["records"][0]["status"], "ok");
    EXPECT_EQ(health.value[1]["reportSkill"], "missing");

    // Switching off empties the agent's health records but keeps the install's own record, which
    // is why remove_item below still accepts the same id.
    Answer disabled = call("set_install_enabled", { { "id", record_id }, { "enabled", false } });
    ASSERT_TRUE(disabled.ok) << disabled.value.dump();
    EXPECT_EQ(disabled.value["disabled"], true);
    EXPECT_TRUE(call("agent_health").value[1]["records"].empty());

    Answer removed = call("remove_item", { { "id", record_id } });
    ASSERT_TRUE(removed.ok) << removed.value.dump();
    EXPECT_EQ(removed.value, json(nullptr));
    // The test did not create .claude.json itself, so after the removal no such file may remain.
    EXPECT_FALSE(fs::exists(home() / ".claude.json"));
}

TEST_F(InstallCommandsTest, TaggedFailuresReachThePageUnchanged)
{
    ASSERT_TRUE(call("overview").ok);
    // Both the recipe and the agent are wrong here. The answer names the recipe, so that check
    // comes first, and no progress event is sent because the refusal precedes the first stage. The
    // bracketed tag must arrive as part of the text.
    EXPECT_EQ(call("install_item", { { "id", "skill:a/b:pdf/SKILL.md" }, { "agentId", "nobody" } }).value,
        json("[no-recipe] Bu kaydın sayfasında uygulamanın çalıştırabileceği bir kurulum komutu yok."));
    EXPECT_TRUE(progress_events().empty());
}

TEST_F(InstallCommandsTest, RepairBringsBackARemovedEntry)
{
    ASSERT_TRUE(call("overview").ok);
    Answer installed = call("install_item", { { "id", "mcp:demo" }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    std::string record_id = installed.value["id"];
    // Repair refuses while the entry is still in place; it restores what is missing and does not
    // rewrite what is there.
    EXPECT_EQ(call("repair_install", { { "recordId", record_id } }).value,
        json("MCP ayarı yerinde. Onarım yalnızca eksik kurulumları geri getirir."));

    // Deleting the file takes the entry away behind the application's back. The repair then writes
    // it again and answers with a new record id, so a caller must not go on using the old one.
    fs::remove(home() / ".claude.json");
    Answer repaired = call("repair_install", { { "recordId", record_id } });
    ASSERT_TRUE(repaired.ok) << repaired.value.dump();
    EXPECT_NE(repaired.value["id"], record_id);
    EXPECT_TRUE(fs::exists(home() / ".claude.json"));
}

} // namespace
} // namespace quv::shell

namespace quv::shell {
namespace {

// Builds on the fixture above, whose SetUp has to run first because it creates native and binds
// the commands. Measurement is switched on before each test, so the installs that follow are
// queued.
class InstallMeasurementTest : public InstallCommandsTest {
protected:
    void SetUp() override
    {
        InstallCommandsTest::SetUp();
        site.start();
        ASSERT_TRUE(call("overview").ok);
        QUV_ASSERT_OK((*native->reports()->lock())->set_measurement_enabled(true));
    }

    reports::measurement::State measurement_state()
    {
        return (*native->reports()->lock())->measurement_state();
    }

    // Whether the loop's next wait would end at once; takes the wake-up.
    bool woken()
    {
        // The wait runs on its own thread so that this one can give up on it. A pending wake-up
        // ends the hour-long wait at once, and 30 seconds is the limit for noticing that.
        auto wait = std::async(std::launch::async,
            [wake = native->measurement_wake()] { return wake->wait(std::chrono::hours(1)); });
        if (wait.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            return wait.get();
        // No wake-up was pending, so the thread is still waiting. A future from std::async blocks
        // in its destructor until the task ends, and without this call the return would hang for
        // the rest of the hour.
        native->measurement_wake()->wake();
        return false;
    }

    fakes::FakeSite site { temp.path() };
    fakes::FakeSiteMeasurement measurement { site };
};

TEST_F(InstallMeasurementTest, InstallsAndRemovalsAreSharedAndWakeTheLoop)
{
    // The queued event names the item by this reference and not by its catalog id, so the
    // reference is fetched for the comparison below.
    auto ref = native->refs()->item_ref("mcp:demo", nullptr);
    ASSERT_TRUE(ref);
    Answer installed = call("install_item", { { "id", "mcp:demo" }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    auto queued = measurement_state().queue;
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.back()["type"], "install");
    EXPECT_EQ(queued.back()["skills"][0]["id"], *ref);
    EXPECT_EQ(queued.back()["skills"][0]["installed_via"], "uygulama");

    // This also uses up the install's wake-up. Otherwise the last check could pass on it, even if
    // the removal woke nobody.
    EXPECT_TRUE(woken());

    ASSERT_TRUE(call("remove_item", { { "id", installed.value["id"] } }).ok);
    queued = measurement_state().queue;
    EXPECT_EQ(queued.back()["type"], "uninstall");
    EXPECT_TRUE(woken());
}

TEST_F(InstallMeasurementTest, AnInstallAnswersWhileTheLoopWaitsOnTheSite)
{
    auto keys = std::make_shared<fakes::MemoryKeyStore>();
    auto http
        = reports::Http::create(util::http::Endpoints { .site = site.base_url(), .ca_file = site.ca_file() });
    ASSERT_TRUE(http);
    // The cycle shares the reports store and the sender with the install command; only the keys,
    // the transport and the clock are supplied by the test.
    reports::MeasurementParts parts {
        .reports = native->reports(),
        .sender = native->sender(),
        .keys = keys,
        .sources = native->measurement(),
        .transport = std::make_shared<const reports::Http>(std::move(*http)),
        .clock = std::make_shared<util::time::SystemClock>(),
    };
    // The site takes the first request but holds its answer until release(), which keeps the cycle
    // waiting in the middle of a send.
    measurement.answer_next("api/olcum", fakes::ScriptedAnswer { 200, R"({"ok":true})", {}, true });
    {
        // The block ends the lock before the cycle starts. One event is queued by hand so that the
        // cycle has something to send at once.
        auto store = native->reports()->lock();
        auto state = (*store)->measurement_state();
        state.queue.push_back({ { "id", "queued-before" }, { "type", "use" } });
        QUV_ASSERT_OK((*store)->save_measurement_state(state));
    }
    auto cycle = std::async(std::launch::async, [&] { reports::run_measurement_cycle(parts); });
    // Polls for up to 2000 times 5 ms, about ten seconds, until the first batch has reached the
    // site. Installing earlier could put the install into that same batch.
    for (int i = 0; i < 2000 && measurement.received("api/olcum").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(measurement.received("api/olcum").size(), 1u);

    // Runs while the cycle is stuck on the site. If the cycle kept the reports store locked during
    // its request, this call would wait for an answer that is released only after it returns, and
    // the test would hang.
    Answer installed = call("install_item", { { "id", "mcp:demo" }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    measurement.release();
    // Waits for the whole cycle to finish, so the requests and the queue read below no longer
    // change.
    cycle.get();
    // The install that came meanwhile went in the next batch.
    auto sent = measurement.received("api/olcum");
    // One cycle sent two batches of one event: first "queued-before", then the install. The second
    // was picked up without starting another cycle, and the queue ends empty.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(sent[0].body)["events"].size(), 1u);
    auto next = nlohmann::json::parse(sent[1].body)["events"];
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]["type"], "install");
    EXPECT_TRUE(measurement_state().queue.empty());
}

} // namespace
} // namespace quv::shell
