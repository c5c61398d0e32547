// What the recovery notice reads, and what setting the change aside answers,
// where that way out once ended: a recovery record that is a symbolic link,
// something other than a folder at the set-aside folder's name, and a
// change made while CODEX_HOME named another folder than at the start after.

#include <cstdlib>
#include <filesystem>

#include "core/support/files.h"
#include "core/transactions/transaction_fixture.h"
#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/recovery_stand_in.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// CODEX_HOME for as long as it lives, the application reading it afresh at
// every command; unset again after.
class CodexHome {
public:
    explicit CodexHome(const fs::path& folder) { setenv("CODEX_HOME", folder.c_str(), 1); }
    CodexHome(const CodexHome&) = delete;
    CodexHome& operator=(const CodexHome&) = delete;
    ~CodexHome() { unsetenv("CODEX_HOME"); }
};

using RecoveryDeadEndAnswers = RecoveryStandIn;

TEST_F(RecoveryDeadEndAnswers, ARecordThatIsALinkATakenSetAsideNameAndAMovedAgentFolder)
{
    auto answers = answer_file("recoveryDeadEnds");
    answers.replace_everywhere(home().string(), "/home/ada");
    value_of("overview");

    // A record that is a symbolic link, here to nothing.
    fs::create_symlink(home() / "elsewhere.json", pending());
    answers.keep("linkedRecord", recovery_of_overview());
    answers.keep("linkedRecordSetAside", value_of("set_aside_interrupted_change"));
    auto kept = state() / "set-aside/pending-agent-change-1.json";
    EXPECT_TRUE(fs::is_symlink(kept));
    EXPECT_EQ(fs::read_symlink(kept), home() / "elsewhere.json");
    EXPECT_EQ(recovery_of_overview(), dispatch::AnswerValue::object());

    // A file where the records set aside are kept: the record stays.
    fs::rename(state() / "set-aside", home() / "kept-before");
    write_file(state() / "set-aside", "mine");
    write_file(pending(), "{\"action\":\"inst");
    auto refused = call("set_aside_interrupted_change");
    EXPECT_FALSE(refused.ok);
    answers.keep("setAsideNameTaken", refused.value);
    EXPECT_EQ(read_file(pending()), "{\"action\":\"inst");
    EXPECT_EQ(read_file(state() / "set-aside"), "mine");
    fs::remove(state() / "set-aside");
    EXPECT_TRUE(call("set_aside_interrupted_change").ok);

    // An MCP install for Codex cut short after it wrote Codex's file, while
    // CODEX_HOME named another folder than at the start after.
    auto codex_home = home() / "codex-home";
    fs::create_directories(codex_home);
    {
        CodexHome set(codex_home);
        CrashOnce cut(core::transactions::CrashPoint::step_done);
        EXPECT_FALSE(call("install_item", { { "id", "mcp:com.dotprompts/dotprompts" }, { "agentId", "codex" } }).ok);
    }
    answers.keep("madeForAnotherFolder", recovery_of_overview());
    {
        CodexHome set(codex_home);
        EXPECT_EQ(recovery_of_overview(), dispatch::AnswerValue::object());
        auto overview = value_of("overview");
        ASSERT_EQ(overview["installed"].size(), 1u);
        std::string record_id = overview["installed"][0]["id"];
        EXPECT_TRUE(call("remove_item", { { "id", record_id } }).ok);
    }
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
