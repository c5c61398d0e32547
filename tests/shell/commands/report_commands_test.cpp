#include "shell/commands/report_commands.h"

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "report_skill/state.h"
#include "shell/commands/catalog_commands.h"
#include "shell/commands/install_commands.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

class ReportCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        auto machine = testing::test_machine(home());
        native = std::make_shared<Native>(machine, temp.path() / "state",
            core::SharedCatalog::create(testing::catalog_of({})), std::nullopt);
        ASSERT_TRUE(bind_report_commands(dispatcher, native));
        ASSERT_TRUE(bind_catalog_commands(dispatcher, native));
        ASSERT_TRUE(bind_install_commands(dispatcher, native, util::http::Endpoints::compiled_in(),
            [machine](const core::Agent& agent, const fs::path&) {
                return report_skill::agent_state(agent, machine);
            }));
        fs::create_directories(home() / ".claude");
    }

    fs::path home() const { return temp.path() / "home"; }
    fs::path claude_copy() const { return home() / ".claude/skills/quv-report/SKILL.md"; }

    testing::TempFolder temp;
    std::shared_ptr<Native> native;
};

TEST_F(ReportCommandsTest, CollectionPutsTheSkillInPlaceAndTakesItAway)
{
    Answer before = call("report_setup");
    ASSERT_TRUE(before.ok) << before.value.dump();
    EXPECT_EQ(before.value.dump(),
        R"({"collect":null,"off":[],"agents":[{"agentId":"claude","name":"Claude Code","enabled":false,"state":"missing","sharedWith":[]}]})");

    Answer on = call("set_report_collect", { { "enabled", true } });
    ASSERT_TRUE(on.ok) << on.value.dump();
    EXPECT_EQ(on.value["collect"], true);
    EXPECT_EQ(on.value["agents"][0]["state"], "current");
    EXPECT_EQ(on.value["agents"][0]["path"], (home() / ".claude/skills/quv-report").string());
    EXPECT_TRUE(fs::exists(claude_copy()));
    EXPECT_EQ(call("agent_health").value[1]["reportSkill"], "current");

    Answer off = call("set_report_agent", { { "agentId", "claude" }, { "enabled", false } });
    ASSERT_TRUE(off.ok) << off.value.dump();
    EXPECT_EQ(off.value["off"], json::array({ "claude" }));
    EXPECT_EQ(off.value["agents"][0]["enabled"], false);
    EXPECT_FALSE(fs::exists(claude_copy()));
    EXPECT_FALSE(fs::exists(home() / ".claude/skills"));
}

TEST_F(ReportCommandsTest, OverviewBringsBackADeletedCopyWhileCollecting)
{
    ASSERT_TRUE(call("set_report_collect", { { "enabled", true } }).ok);
    fs::remove_all(claude_copy().parent_path());
    ASSERT_TRUE(call("overview").ok);
    EXPECT_TRUE(fs::exists(claude_copy()));
}

TEST_F(ReportCommandsTest, UnknownAgentsAreRefusedBeforeAnyLock)
{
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
    testing::write_file(temp.path() / "state/reports/measurement.json", R"({"deletion_pending":true})");
    EXPECT_EQ(call("get_report_upload").value, json(false));
    Answer refused = call("set_report_upload", { { "enabled", true } });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, json("Wait for the measurement deletion to finish."));
}

TEST_F(ReportCommandsTest, ABrokenStoreAnswersEveryCommandAlike)
{
    try {
        auto held = native->reports()->lock();
        throw std::runtime_error("fault while holding the store");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(native->reports()->is_poisoned());
    for (auto [name, args] : std::vector<std::pair<const char*, json>> {
             { "report_setup", json::object() },
             { "set_report_collect", { { "enabled", true } } },
             { "set_report_agent", { { "agentId", "claude" }, { "enabled", true } } },
             { "get_report_upload", json::object() },
             { "set_report_upload", { { "enabled", true } } },
         }) {
        Answer answer = call(name, args);
        EXPECT_FALSE(answer.ok) << name;
        EXPECT_EQ(answer.value, json("Could not access reports.")) << name;
    }
    EXPECT_FALSE(fs::exists(temp.path() / "state/reports/settings.json"));
    // The overview skips its report step and answers all the same.
    EXPECT_TRUE(call("overview").ok);
}

} // namespace
} // namespace quv::shell
