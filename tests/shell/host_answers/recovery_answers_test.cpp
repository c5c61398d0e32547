// What the recovery notice reads when an interrupted change keeps every
// change waiting, and what setting the change aside answers: a damaged
// record, a conflict over an install that is not listed, one over an
// install that is; and what the start, a refused switch-on and a refused
// install say of an empty folder left at a skill's name.

#include <cstdlib>
#include <filesystem>

#include "core/support/files.h"
#include "core/transactions/transaction_fixture.h"
#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/recovery_stand_in.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* server_id = "mcp:com.dotprompts/dotprompts";
constexpr const char* skill_id = "skill:anthropics/skills:skills/algorithmic-art/SKILL.md";

using RecoveryAnswers = RecoveryStandIn;

TEST_F(RecoveryAnswers, AnInterruptedChangeSetAsideAndAnEmptyFolderLeftAtASkillsName)
{
    fs::create_directories(home() / ".claude");
    write_file(home() / ".claude.json", "{\n  \"theme\": \"dark\"\n}\n");
    auto answers = answer_file("recovery");
    answers.replace_everywhere(home().string(), "/home/ada");
    value_of("overview");
    answers.keep("nothingToSetAside", call("set_aside_interrupted_change").value);

    // A record that no longer reads.
    write_file(pending(), "{\"action\":\"inst");
    answers.keep("damaged", recovery_of_overview());
    answers.keep("damagedSetAside", value_of("set_aside_interrupted_change"));

    // An MCP install cut short after it wrote the agent's file, which the
    // person changed since: the install is not listed.
    {
        CrashOnce cut(core::transactions::CrashPoint::step_done);
        EXPECT_FALSE(call("install_item", { { "id", server_id }, { "agentId", "claude" } }).ok);
    }
    write_file(home() / ".claude.json", "{\n  \"theme\": \"light\"\n}\n");
    answers.keep("unlistedConflict", recovery_of_overview());
    answers.keep("unlistedConflictSetAside", value_of("set_aside_interrupted_change"));

    // The same over an install that is listed: its removal is the way out.
    auto installed = value_of("install_item", { { "id", server_id }, { "agentId", "claude" } });
    std::string record_id = installed["id"];
    {
        CrashOnce cut(core::transactions::CrashPoint::step_done);
        EXPECT_FALSE(call("set_install_enabled", { { "id", record_id }, { "enabled", false } }).ok);
    }
    write_file(home() / ".claude.json", "{\n  \"theme\": \"dark\"\n}\n");
    answers.keep("listedConflict", recovery_of_overview());
    EXPECT_TRUE(call("remove_item", { { "id", record_id } }).ok);

    // A skill's switch-on cut short before its move, with an empty folder at
    // the skill's name that the start cannot prove its own.
    auto skill = value_of("install_item", { { "id", skill_id }, { "agentId", "claude" } });
    std::string skill_record = skill["id"];
    fs::path placed = skill["path"].get<std::string>();
    value_of("set_install_enabled", { { "id", skill_record }, { "enabled", false } });
    {
        CrashOnce cut(core::transactions::CrashPoint::record_written);
        EXPECT_FALSE(call("set_install_enabled", { { "id", skill_record }, { "enabled", true } }).ok);
    }
    fs::create_directory(placed);
    answers.keep("emptyFolderLeft", recovery_of_overview());
    auto refused = call("set_install_enabled", { { "id", skill_record }, { "enabled", true } });
    EXPECT_FALSE(refused.ok);
    answers.keep("emptyFolderRefusal", refused.value);
    fs::remove(placed);
    EXPECT_EQ(recovery_of_overview(), dispatch::AnswerValue::object());
    EXPECT_TRUE(call("set_install_enabled", { { "id", skill_record }, { "enabled", true } }).ok);

    // An install under a name an empty folder holds.
    EXPECT_TRUE(call("remove_item", { { "id", skill_record } }).ok);
    fs::create_directories(placed);
    auto install_refused = call("install_item", { { "id", skill_id }, { "agentId", "claude" } });
    EXPECT_FALSE(install_refused.ok);
    answers.keep("emptyFolderInstallRefusal", install_refused.value);
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
