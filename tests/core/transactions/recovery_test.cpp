/*
 * Exercises what a manager does when a change is cut short, cannot be saved, or meets agent files
 * that someone altered meanwhile. Tests install a skill or an MCP entry through m_manager, then
 * interrupt the next change with CrashOnce, block its state file, or edit the files by hand. Where
 * a restart matters, a second manager is loaded from the same workspace, so that it knows only
 * what reached the disk. The outcome is then read from the agent's files, the pending record, the
 * installed list and the saved history, which have to agree with each other.
 */
#include <gtest/gtest.h>

#include <iterator>

#include <sys/stat.h>

#include "core/transactions/frame.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

using testing::CrashOnce;

// The common beginning of the conflict error. One test appends the way out and compares the whole
// text, another checks this prefix alone, so a change of the wording has to be made here too.
constexpr const char* conflict_start
    = "Agent files changed during the interrupted operation. The files and recovery record were preserved.";

// Tells a file left alone from one replaced by a new file with the same bytes, which a comparison
// of contents cannot. A failed stat gives 0, so two readings of a missing file compare equal.
ino_t file_inode(const std::filesystem::path& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Counts the direct entries only, without descending. A folder that cannot be opened, such as one
// not created yet, counts as 0 instead of throwing.
std::size_t count_entries(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    return error ? 0
                 : static_cast<std::size_t>(std::distance(listing, std::filesystem::directory_iterator()));
}

class RecoveryTest : public ::testing::Test {
protected:
    testing::TransactionFixture m_fixture;
    // Has to stay below m_fixture: members are initialised in the order of their declaration, and
    // this one is loaded from the fixture's workspace.
    Manager m_manager = m_fixture.workspace().load();

    // Loads a fresh manager, so the answer is the history as saved and not what a test's own
    // manager holds in memory. The newest action comes first: an install followed by a removal
    // reads { remove, install }.
    std::vector<Action> history_actions() const
    {
        std::vector<Action> actions;
        auto manager = m_fixture.workspace().load();
        for (const auto& entry : manager.store().history)
            actions.push_back(entry.action);
        return actions;
    }
};

TEST_F(RecoveryTest, AConflictKeepsEverythingUntilTheNamedInstallIsRemoved)
{
    QUV_ASSERT_OK(m_fixture.install_mcp(m_manager));
    auto record = *testing::TransactionFixture::record_of(m_manager, "mcp");
    {
        // The inner scope ends the simulated crash, so that the calls after it run undisturbed.
        // The crash comes back as an error and not as an exception, which leaves m_manager alive
        // while a second manager plays the restart.
        CrashOnce crash(CrashPoint::step_done);
        QUV_ASSERT_ERROR(m_manager.set_enabled(record.id, false), simulated_crash);
    }
    // Somebody edits the file before the next start.
    std::string edited = "{\n  \"theme\": \"light\"\n}\n";
    testing::write_file(m_fixture.claude_config(), edited);

    auto restarted = m_fixture.workspace().load();
    auto recovered = restarted.recover_pending();
    ASSERT_FALSE(recovered.has_value());
    EXPECT_EQ(recovered.error(),
        std::string(conflict_start)
            + " To go on, remove the install \"Demo server\" (claude): QUV then forgets it and leaves its "
              "files as "
              "they are.");
    EXPECT_TRUE(std::filesystem::exists(pending_path(restarted)));
    // An unsettled conflict also blocks a new change to the install, which answers with the very
    // error that recovery gave.
    QUV_ASSERT_ERROR(restarted.set_enabled(record.id, true), recovered.error());

    // The way out that the message names.
    QUV_ASSERT_OK(restarted.remove(record.id));
    EXPECT_FALSE(std::filesystem::exists(pending_path(restarted)));
    EXPECT_TRUE(restarted.store().installed.empty());
    // In a conflict the removal drops the record only; the edited file has to survive byte for
    // byte.
    EXPECT_EQ(testing::read_file(m_fixture.claude_config()), edited);
    QUV_ASSERT_OK(m_fixture.workspace().load().recover_pending());
    // The interrupted switch-off was never committed, so no disable stands between the two
    // actions.
    EXPECT_EQ(history_actions(), (std::vector<Action> { Action::remove, Action::install }));
}

TEST_F(RecoveryTest, ASkillConflictIsSettledByRemovalWithoutTouchingItsFolders)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    {
        CrashOnce crash(CrashPoint::step_done);
        QUV_ASSERT_ERROR(m_manager.remove(testing::skill_record_id), simulated_crash);
    }
    // The user puts a new folder where the skill was.
    testing::write_file(m_fixture.skill_folder() / "SKILL.md", "# mine\n");

    auto restarted = m_fixture.workspace().load();
    ASSERT_FALSE(restarted.recover_pending().has_value());
    QUV_ASSERT_OK(restarted.remove(testing::skill_record_id));
    EXPECT_EQ(testing::read_file(m_fixture.skill_folder() / "SKILL.md"), "# mine\n");
    EXPECT_TRUE(restarted.store().installed.empty());
    QUV_ASSERT_OK(restarted.recover_pending());
}

TEST_F(RecoveryTest, RemovingAnotherRecordDoesNotSettleAConflict)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    QUV_ASSERT_OK(m_fixture.install_mcp(m_manager));
    auto mcp = *testing::TransactionFixture::record_of(m_manager, "mcp");
    {
        CrashOnce crash(CrashPoint::step_done);
        QUV_ASSERT_ERROR(m_manager.remove(mcp.id), simulated_crash);
    }
    testing::write_file(m_fixture.claude_config(), "{}");
    auto restarted = m_fixture.workspace().load();
    // The removal of the skill runs into the pending conflict over the MCP entry first. Neither
    // removal is committed, so both records remain.
    auto removed = restarted.remove(testing::skill_record_id);
    ASSERT_FALSE(removed.has_value());
    EXPECT_TRUE(removed.error().starts_with(conflict_start));
    EXPECT_EQ(restarted.store().installed.size(), 2u);
}

TEST_F(RecoveryTest, AFailedCommitIsCompletedByTheNextOperation)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    {
        CrashOnce crash(CrashPoint::step_done);
        QUV_ASSERT_ERROR(m_manager.remove(testing::skill_record_id), simulated_crash);
    }
    // The state between the file step and the commit: the skill has left its place, but a working
    // folder is still beside it and the record is still to be dropped.
    EXPECT_FALSE(std::filesystem::exists(m_fixture.skill_folder()));
    EXPECT_TRUE(testing::has_working_folders(m_fixture.claude().skills));

    auto restarted = m_fixture.workspace().load();
    // Nobody touched the files since the crash, so recovery carries the removal through to its end
    // instead of putting the skill back.
    QUV_ASSERT_OK(restarted.recover_pending());
    EXPECT_TRUE(restarted.store().installed.empty());
    EXPECT_FALSE(testing::has_working_folders(m_fixture.claude().skills));
    EXPECT_EQ(history_actions(), (std::vector<Action> { Action::remove, Action::install }));
}

TEST_F(RecoveryTest, AnUnsavableStoreLeavesTheChangeForTheNextOperation)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    auto state_file = m_manager.state_file();
    auto saved = testing::read_file(state_file);
    // A folder in the way makes every save of the store fail.
    std::filesystem::remove(state_file);
    testing::write_file(state_file / "blocker", "");

    auto removed = m_manager.remove(testing::skill_record_id);
    ASSERT_FALSE(removed.has_value());
    // Only the beginning is compared, because the reason for the failed save follows it.
    EXPECT_TRUE(removed.error().starts_with(
        "Agent changes were saved. QUV will recover the installation record when storage is writable: "))
        << removed.error();
    EXPECT_FALSE(std::filesystem::exists(m_fixture.skill_folder()));
    // The manager in memory keeps the record as well, so it does not run ahead of the store it
    // could not save.
    EXPECT_EQ(m_manager.store().installed.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(pending_path(m_manager)));

    // The blocking folder has to go before the saved text can be written back under the same name.
    // The same manager then recovers, without a restart.
    std::filesystem::remove_all(state_file);
    testing::write_file(state_file, saved);
    QUV_ASSERT_OK(m_manager.recover_pending());
    EXPECT_TRUE(m_manager.store().installed.empty());
    EXPECT_FALSE(testing::has_working_folders(m_fixture.claude().skills));
    EXPECT_FALSE(std::filesystem::exists(pending_path(m_manager)));
    EXPECT_EQ(history_actions(), (std::vector<Action> { Action::remove, Action::install }));
}

TEST_F(RecoveryTest, ARemovalOfDeletedFilesCommitsWithoutAFileStep)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    QUV_ASSERT_OK(m_fixture.install_mcp(m_manager));
    auto mcp = *testing::TransactionFixture::record_of(m_manager, "mcp");
    std::filesystem::remove_all(m_fixture.skill_folder());
    // Both installs now look as if they had been taken out already: the skill folder is gone and
    // the config has its text from before the install. The removals must still be recorded.
    testing::write_file(m_fixture.claude_config(), testing::TransactionFixture::config_text);

    QUV_ASSERT_OK(m_manager.remove(testing::skill_record_id));
    QUV_ASSERT_OK(m_manager.remove(mcp.id));
    EXPECT_TRUE(m_manager.store().installed.empty());
    EXPECT_EQ(testing::read_file(m_fixture.claude_config()), testing::TransactionFixture::config_text);
    EXPECT_FALSE(std::filesystem::exists(pending_path(m_manager)));
    EXPECT_EQ(history_actions(),
        (std::vector<Action> { Action::remove, Action::remove, Action::install, Action::install }));
}

TEST_F(RecoveryTest, AnMcpInstallWhoseFileWasDeletedIsRemovable)
{
    QUV_ASSERT_OK(m_fixture.install_mcp(m_manager));
    auto mcp = *testing::TransactionFixture::record_of(m_manager, "mcp");
    std::filesystem::remove(m_fixture.claude_config());
    QUV_ASSERT_OK(m_manager.remove(mcp.id));
    EXPECT_TRUE(m_manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(m_fixture.claude_config()));
}

// A switched-off entry is out of the file already: its removal leaves the
// file as it stands, neither written again nor backed up, and records the
// removal alone.
TEST_F(RecoveryTest, RemovingASwitchedOffMcpInstallLeavesTheFileAsItStands)
{
    QUV_ASSERT_OK(m_fixture.install_mcp(m_manager));
    auto mcp = *testing::TransactionFixture::record_of(m_manager, "mcp");
    QUV_ASSERT_OK(m_manager.set_enabled(mcp.id, false));
    auto config = m_fixture.claude_config();
    // Taken after the switch-off, which changes the file itself, so that the comparisons below
    // cover the removal alone.
    auto bytes = testing::read_file(config);
    auto inode = file_inode(config);
    auto backups = count_entries(m_fixture.workspace().state() / "backups");

    QUV_ASSERT_OK(m_manager.remove(mcp.id));
    EXPECT_TRUE(m_manager.store().installed.empty());
    EXPECT_EQ(testing::read_file(config), bytes);
    EXPECT_EQ(file_inode(config), inode);
    EXPECT_EQ(count_entries(m_fixture.workspace().state() / "backups"), backups);
    EXPECT_FALSE(std::filesystem::exists(pending_path(m_manager)));
    EXPECT_EQ(history_actions(), (std::vector<Action> { Action::remove, Action::disable, Action::install }));
}

// The entry came back into the file after the install was switched off (an
// agent that wrote the file from an older reading): the removal takes it
// out. An entry of that name that is not the install's stays, and so does
// the record.
TEST_F(RecoveryTest, ASwitchedOffInstallWhoseEntryCameBackIsRemovedWithIt)
{
    QUV_ASSERT_OK(m_fixture.install_mcp(m_manager));
    auto mcp = *testing::TransactionFixture::record_of(m_manager, "mcp");
    auto config = m_fixture.claude_config();
    auto with_entry = testing::read_file(config);
    QUV_ASSERT_OK(m_manager.set_enabled(mcp.id, false));

    auto changed = with_entry;
    // Both package names have ten characters, so only the name changes and the JSON stays valid.
    // The entry keeps its key but is no longer the one installed.
    changed.replace(changed.find("@acme/demo"), 10, "@acme/mine");
    testing::write_file(config, changed);
    QUV_ASSERT_ERROR(m_manager.remove(mcp.id), "MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.");
    EXPECT_EQ(testing::read_file(config), changed);
    EXPECT_EQ(m_manager.store().installed.size(), 1u);

    testing::write_file(config, with_entry);
    QUV_ASSERT_OK(m_manager.remove(mcp.id));
    EXPECT_EQ(testing::read_file(config), testing::TransactionFixture::config_text);
    EXPECT_TRUE(m_manager.store().installed.empty());
}

// The user took the entry out by hand of a file that the install created:
// the removal gives back what was there before, as when it takes the entry
// out itself.
TEST_F(RecoveryTest, AnEntryTakenOutByHandOfAFileTheInstallCreatedGivesTheFileBack)
{
    auto config = m_fixture.claude_config();
    // With no file there beforehand, the install has to create it, and giving back the earlier
    // state means deleting it.
    std::filesystem::remove(config);
    QUV_ASSERT_OK(m_fixture.install_mcp(m_manager));
    auto mcp = *testing::TransactionFixture::record_of(m_manager, "mcp");
    testing::write_file(config, "{\n  \"mcpServers\": {}\n}\n");

    QUV_ASSERT_OK(m_manager.remove(mcp.id));
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_TRUE(m_manager.store().installed.empty());
}

TEST_F(RecoveryTest, ADisabledSkillWhoseFolderIsGoneIsRemovable)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    QUV_ASSERT_OK(m_manager.set_enabled(testing::skill_record_id, false));
    // A switched-off skill is kept under this folder, so nothing is left to enable before the
    // removal.
    std::filesystem::remove_all(m_fixture.workspace().state() / "disabled");
    QUV_ASSERT_OK(m_manager.remove(testing::skill_record_id));
    EXPECT_TRUE(m_manager.store().installed.empty());
}

TEST_F(RecoveryTest, RemovingADisabledSkillEnablesItFirst)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    QUV_ASSERT_OK(m_manager.set_enabled(testing::skill_record_id, false));
    EXPECT_FALSE(std::filesystem::exists(m_fixture.skill_folder()));
    QUV_ASSERT_OK(m_manager.remove(testing::skill_record_id));
    // Read from the end: install, disable, then the enable that the removal runs by itself, then
    // the removal. A switched-off MCP entry is removed without that enable.
    EXPECT_EQ(history_actions(),
        (std::vector<Action> { Action::remove, Action::enable, Action::disable, Action::install }));
    EXPECT_FALSE(
        std::filesystem::exists(m_fixture.workspace().state() / "disabled" / testing::skill_record_id));
}

TEST_F(RecoveryTest, ChangedSkillFilesStopRemovalAndSwitching)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    // An added file is enough to count as a change, even though the installed files are untouched.
    testing::write_file(m_fixture.skill_folder() / "notes.md", "mine");

    QUV_ASSERT_ERROR(m_manager.remove(testing::skill_record_id),
        "Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu.");
    QUV_ASSERT_ERROR(m_manager.set_enabled(testing::skill_record_id, false),
        "Skill dosyaları değişmiş. Dosyalarını korumak için işlem durduruldu.");
    EXPECT_EQ(testing::read_file(m_fixture.skill_folder() / "notes.md"), "mine");
    // The refusal leaves no pending record behind, so later operations have nothing to recover.
    EXPECT_FALSE(std::filesystem::exists(pending_path(m_manager)));
    EXPECT_EQ(m_manager.store().installed.size(), 1u);
}

TEST_F(RecoveryTest, SwitchingToTheCurrentStateChangesNothing)
{
    QUV_ASSERT_OK(m_fixture.install_skill(m_manager));
    QUV_ASSERT_OK_AND_ASSIGN(auto record, m_manager.set_enabled(testing::skill_record_id, true));
    EXPECT_FALSE(record.disabled);
    // Asking for the state it already has succeeds but adds no enable to the history.
    EXPECT_EQ(history_actions(), (std::vector<Action> { Action::install }));
}

} // namespace
} // namespace quv::core::transactions
