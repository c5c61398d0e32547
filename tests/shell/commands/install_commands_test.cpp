#include "shell/commands/install_commands.h"

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "shell/commands/catalog_commands.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

class InstallCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        auto server = testing::item("mcp:demo", "Demo server", "mcp");
        server.install = nlohmann::json {
            { "kind", "mcp" },
            { "config", { { "type", "stdio" }, { "command", "npx" }, { "args", { "-y", "@acme/demo" } } } },
        };
        auto bare = testing::item("skill:a/b:pdf/SKILL.md", "pdf");
        native = std::make_shared<Native>(testing::test_machine(home()), temp.path() / "state",
            core::SharedCatalog::create(testing::catalog_of({ server, bare })), std::nullopt);
        ASSERT_TRUE(bind_catalog_commands(dispatcher, native));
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
    EXPECT_EQ(call("install_item", { { "id", "mcp:demo" }, { "agentId", "claude" } }).value,
        json(std::string(workspace_not_loaded)));
    EXPECT_EQ(call("install_item", { { "id", "mcp:nowhere" }, { "agentId", "claude" } }).value,
        json("Catalog entry was not found."));
    EXPECT_EQ(call("remove_item", { { "id", "x" } }).value, json(std::string(workspace_not_loaded)));
    EXPECT_EQ(call("repair_install", { { "recordId", "x" } }).value, json("Kurulum kaydı bulunamadı."));
}

TEST_F(InstallCommandsTest, InstallsReportsSwitchesChecksAndRemoves)
{
    ASSERT_TRUE(call("overview").ok);

    Answer installed = call("install_item", { { "id", "mcp:demo" }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    EXPECT_EQ(installed.value["itemId"], "mcp:demo");
    EXPECT_EQ(installed.value["agentId"], "claude");
    std::string record_id = installed.value["id"];

    auto events = progress_events();
    ASSERT_EQ(events.size(), 3u);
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

    Answer disabled = call("set_install_enabled", { { "id", record_id }, { "enabled", false } });
    ASSERT_TRUE(disabled.ok) << disabled.value.dump();
    EXPECT_EQ(disabled.value["disabled"], true);
    EXPECT_TRUE(call("agent_health").value[1]["records"].empty());

    Answer removed = call("remove_item", { { "id", record_id } });
    ASSERT_TRUE(removed.ok) << removed.value.dump();
    EXPECT_EQ(removed.value, json(nullptr));
    EXPECT_FALSE(fs::exists(home() / ".claude.json"));
}

TEST_F(InstallCommandsTest, TaggedFailuresReachThePageUnchanged)
{
    ASSERT_TRUE(call("overview").ok);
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
    EXPECT_EQ(call("repair_install", { { "recordId", record_id } }).value,
        json("MCP ayarı yerinde. Onarım yalnızca eksik kurulumları geri getirir."));

    fs::remove(home() / ".claude.json");
    Answer repaired = call("repair_install", { { "recordId", record_id } });
    ASSERT_TRUE(repaired.ok) << repaired.value.dump();
    EXPECT_NE(repaired.value["id"], record_id);
    EXPECT_TRUE(fs::exists(home() / ".claude.json"));
}

} // namespace
} // namespace quv::shell
