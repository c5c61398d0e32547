// What the install panel, the destination dialog and the install queue read
// about an agent whose settings file cannot be read: the agents as the
// overview finds them, their health, an MCP server and a skill to install,
// and the failure of an install into that agent; and what the queue and the
// recovery notice read when the system refuses a change.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/files/flagged_rename.h"
#include "core/files/refused_write.h"
#include "core/files/temporary_file.h"
#include "core/support/files.h"
#include "core/transactions/frame.h"
#include "core/transactions/pending_change.h"
#include "desktop/linux/unheard_installs.h"
#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

// A server of the compiled-in catalog with a remote recipe, and a skill
// pinned to a GitHub revision.
constexpr const char* server_id = "mcp:com.dotprompts/dotprompts";

class InstallAnswers : public StandInApplication {
protected:
    // The agents are found by their folders alone: no command of this
    // machine (on PATH or through the login shell) may make one look
    // otherwise than in the kept answers.
    void SetUp() override
    {
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        m_shell = std::getenv("SHELL") ? std::getenv("SHELL") : "";
        setenv("PATH", "", 1);
        setenv("SHELL", "/bin/false", 1);
        StandInApplication::SetUp();
    }

    void TearDown() override
    {
        StandInApplication::TearDown();
        setenv("PATH", m_path.c_str(), 1);
        setenv("SHELL", m_shell.c_str(), 1);
    }

    std::string m_path;
    std::string m_shell;
};

// The rows of Claude Code and Cursor, the two agents set up here.
dispatch::AnswerValue these_two(const dispatch::AnswerValue& rows)
{
    auto kept = dispatch::AnswerValue::array();
    for (const auto& row : rows)
        if (row["id"] == "claude" || row["id"] == "cursor") {
            EXPECT_EQ(row["binary"], nullptr) << "a command of this machine was found: " << row.dump();
            kept.push_back(row);
        }
    return kept;
}

TEST_F(InstallAnswers, AnAgentWhoseSettingsCannotBeRead)
{
    fs::path home = std::getenv("HOME");
    // Claude Code as its folder shows it; Cursor with a comment in the
    // settings file it reads as strict JSON.
    fs::create_directories(home / ".claude");
    write_file(home / ".cursor/mcp.json", "{\n  // my servers\n  \"mcpServers\": {}\n}\n");
    auto answers = answer_file("install");
    answers.replace_everywhere(home.string(), "/home/ada");

    answers.keep("agents", these_two(value_of("overview")["agents"]));
    answers.keep("agentHealth", these_two(value_of("agent_health")));
    answers.keep("server", value_of("get_item", { { "id", server_id } }));

    auto refused = call("install_item", { { "id", server_id }, { "agentId", "cursor" } });
    EXPECT_FALSE(refused.ok);
    answers.keep("unreadableInstall", refused.value);

    // The same two installs, asked for by a page whose process ended before
    // they answered (each call under the ticket the page gave it), as the
    // window hands them to the page started in its place, beside one still
    // under way. The record's id and time change from run to run.
    auto installed = call("install_item", { { "id", server_id }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    answers.replace_everywhere(installed.value["id"].get<std::string>(), "2f1c8e4a-5b7d-4c1e-9a3f-6d8b0e2c4a11");
    answers.replace_everywhere(installed.value["at"].get<std::string>(), "2026-12-13T12:00:00.000000Z");
    desktop::linux_host::UnheardInstalls unheard;
    unheard.page_gone(1, "6f0c2a1e-8d4b-4e57-9b1a-3c5d7e9f1a20");
    unheard.page_gone(2, "b3e1d9c7-2a4f-4b6e-8c0d-5f7a9b1c3e42");
    unheard.page_gone(3, "0d9e8f7a-6b5c-4d3e-a2f1-0e9d8c7b6a53");
    unheard.answered(1, { { "ok", false }, { "error", refused.value } });
    unheard.answered(2, { { "ok", true }, { "value", installed.value } });
    answers.keep("unheardInstalls", unheard.listed());
    EXPECT_TRUE(answers.settle());
}

// The seams a test arms, cleared on every way out so that no later test
// meets them.
struct ClearedSeams {
    ClearedSeams() = default;
    ClearedSeams(const ClearedSeams&) = delete;
    ClearedSeams& operator=(const ClearedSeams&) = delete;
    ~ClearedSeams()
    {
        core::set_fill_fault({});
        core::transactions::set_crash_hook({});
        core::set_marks_unreadable(false);
        core::set_rename_flags_refused(false);
    }
};

// What the install queue and the recovery notice read when the system
// refuses a change: an install into Claude Code whose home folder does not
// let the program make its new settings file there, and the recovery
// warning of a start that may not remove the file an install cut short
// left beside that settings file; each also as a home that does not tell
// the cause (an immutable mark it cannot show, as on FUSE) reads it.
TEST_F(InstallAnswers, ARefusedWriteAndAFileOfItsOwnThatCannotGo)
{
    fs::path home = std::getenv("HOME");
    fs::create_directories(home / ".claude");
    auto answers = answer_file("refusals");
    answers.replace_everywhere(home.string(), "/home/ada");
    ClearedSeams cleared;
    // The page loads the workspace first.
    value_of("overview");

    core::set_fill_fault([&](const fs::path& path, core::FillStep step) {
        return step == core::FillStep::made && path.parent_path() == home ? std::optional(EACCES)
                                                                          : std::nullopt;
    });
    auto refused = call("install_item", { { "id", server_id }, { "agentId", "claude" } });
    EXPECT_FALSE(refused.ok);
    answers.keep("refusedInstall", refused.value);
    core::set_marks_unreadable(true);
    auto untold = call("install_item", { { "id", server_id }, { "agentId", "claude" } });
    EXPECT_FALSE(untold.ok);
    answers.keep("refusedInstallCauseUntold", untold.value);
    core::set_marks_unreadable(false);
    core::set_fill_fault({});

    // An install killed right after its new file was made, empty, under the
    // name its record gave first.
    core::transactions::set_crash_hook([](core::transactions::CrashPoint reached) {
        return reached == core::transactions::CrashPoint::record_written;
    });
    EXPECT_FALSE(call("install_item", { { "id", server_id }, { "agentId", "claude" } }).ok);
    core::transactions::set_crash_hook({});
    auto record
        = read_file(home / ".local/share/com.quvskills.desktop" / core::transactions::pending_file_name);
    auto pending = core::transactions::read_pending(record);
    ASSERT_TRUE(pending && pending->new_file) << record;
    auto left = pending->new_file->path;
    write_file(left, "");
    fs::permissions(left, fs::perms::owner_read | fs::perms::owner_write);
    answers.replace_everywhere(left.filename().string(), ".tmpA1b2C3");

    core::set_fill_fault([&](const fs::path& path, core::FillStep step) {
        return step == core::FillStep::renamed && path == left ? std::optional(EACCES) : std::nullopt;
    });
    answers.keep("leftoverWarning", value_of("overview")["recoveryWarning"]);
    core::set_marks_unreadable(true);
    answers.keep("leftoverWarningCauseUntold", value_of("overview")["recoveryWarning"]);
    EXPECT_TRUE(answers.settle());
}

// What Settings reads when a removal could not take away the settings file
// that the install created, on a home without renameat2's flags (NFS, FUSE),
// and could not take back the second name it gave the file on the way
// either: the disk answers EIO to both removals.
TEST_F(InstallAnswers, ARemovalWhoseSecondNameCannotGo)
{
    fs::path home = std::getenv("HOME");
    fs::create_directories(home / ".claude");
    auto answers = answer_file("secondNames");
    answers.replace_everywhere(home.string(), "/home/ada");
    ClearedSeams cleared;
    core::set_rename_flags_refused(true);
    value_of("overview");
    auto installed = call("install_item", { { "id", server_id }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();

    auto config = home / ".claude.json";
    core::set_fill_fault([&](const fs::path& path, core::FillStep step) -> std::optional<int> {
        if (step == core::FillStep::linked && path == config)
            return EIO;
        if (step == core::FillStep::removed && path.parent_path() == home)
            return EIO;
        return std::nullopt;
    });
    auto refused = call("remove_item", { { "id", installed.value["id"] } });
    core::set_fill_fault({});
    EXPECT_FALSE(refused.ok);
    for (const auto& entry : fs::directory_iterator(home)) {
        if (core::is_temporary_name(entry.path().filename().string()))
            answers.replace_everywhere(entry.path().filename().string(), ".tmpA1b2C3");
    }
    answers.keep("removalSecondNameStays", refused.value);
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
