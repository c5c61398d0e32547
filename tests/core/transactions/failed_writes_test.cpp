#include <cerrno>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/full_disk.h"
#include "core/files/temporary_file.h"
#include "core/transactions/edit_lock.h"
#include "core/transactions/frame.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

using testing::TransactionFixture;

// Which step of a change fails: in the state folder, the making of a file
// there, of the backups folder, the backup's copy of the agent's file, the
// pending record and its mark that the new file is filled; beside the agent's
// file, the making of its new file and that file; the edit lock's file.
enum class Where {
    state_file_made,
    backups_folder,
    backup,
    pending_record,
    filled_mark,
    agent_file,
    edit_lock
};

struct FailedWrite {
    const char* name;
    Where where;
    FillStep step;
    int error;
};

void PrintTo(const FailedWrite& row, std::ostream* out)
{
    *out << row.name;
}

class FailedWriteTest : public ::testing::TestWithParam<FailedWrite> {
protected:
    void TearDown() override { set_fill_fault({}); }

    // The folder whose disk the failure names.
    std::filesystem::path folder_of(Where where) const
    {
        switch (where) {
        case Where::agent_file:
            return fixture.workspace().home();
        case Where::edit_lock:
            return transactions::edit_lock_folder(fixture.workspace().machine());
        default:
            return fixture.workspace().state();
        }
    }

    // Whether the step at the path is the one the row fails.
    bool chosen(const FailedWrite& row, const std::filesystem::path& path, FillStep step) const
    {
        if (step != row.step)
            return false;
        auto state = fixture.workspace().state();
        switch (row.where) {
        case Where::edit_lock:
            return path.parent_path() == folder_of(row.where);
        case Where::state_file_made:
        case Where::agent_file:
            return path.parent_path() == folder_of(row.where) && is_temporary_name(path.filename().native());
        case Where::backups_folder:
            return path == state / "backups";
        case Where::backup:
            return path.parent_path() == state
                && testing::read_file(path) == testing::read_file(fixture.claude_config());
        case Where::pending_record:
        case Where::filled_mark: {
            auto text = testing::read_file(path);
            return path.parent_path() == state && text.starts_with("{\"action\"")
                && (text.find("\"filled\":true") != std::string::npos) == (row.where == Where::filled_mark);
        }
        }
        return false;
    }

    void arm(const FailedWrite& row)
    {
        set_fill_fault([=, this](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
            if (chosen(row, path, step))
                return row.error;
            return std::nullopt;
        });
    }

    // Nothing of the change is left: no temporary file, no pending record.
    void expect_no_leftovers(const Manager& manager) const
    {
        EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
        for (const auto& folder : { fixture.workspace().state(), fixture.workspace().home() }) {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                EXPECT_FALSE(is_temporary_name(entry.path().filename().string())) << entry.path();
        }
    }

    // What the failure says, for the change of the agent's file.
    std::string expected_text(const FailedWrite& row, const std::string& failure) const
    {
        if (!no_room(row.error))
            return failure;
        return fmt::format("{} klasörünün bulunduğu diskte {}. {} ayar dosyasına dokunulmadı.",
            folder_of(row.where).string(), row.error == EDQUOT ? "kotan doldu" : "yer kalmadı",
            fixture.claude_config().string());
    }

    TransactionFixture fixture;
};

// A write that fails before the agent's file is swapped leaves the file as
// it was and records nothing. When the backup's copy fails, the change
// stops before its pending record: no backup folder is left either (nor a
// copy in it, where the copy failed on its way there), and the agent's file
// is never written without its copy kept first.
TEST_P(FailedWriteTest, AnInstallFailsWithTheFileAsItWasAndNothingRecorded)
{
    const auto& row = GetParam();
    auto manager = fixture.workspace().load();
    auto before = testing::read_file(fixture.claude_config());
    arm(row);

    auto installed = fixture.install_mcp(manager);

    ASSERT_FALSE(installed.has_value());
    if (no_room(row.error)) {
        EXPECT_EQ(installed.error(), expected_text(row, installed.error()));
    } else if (row.step == FillStep::flush) {
        EXPECT_EQ(installed.error(), "Input/output error (os error 5)");
    } else {
        EXPECT_TRUE(installed.error().starts_with("Input/output error (os error 5) at path \""))
            << installed.error();
    }
    EXPECT_EQ(testing::read_file(fixture.claude_config()), before);
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_TRUE(fixture.workspace().load().store().installed.empty());
    expect_no_leftovers(manager);
    auto backups = fixture.workspace().state() / "backups";
    if (row.where == Where::backup && row.step == FillStep::renamed) {
        // The copy failed on its way into the folder, made for it.
        EXPECT_TRUE(std::filesystem::is_empty(backups));
    } else if (row.where == Where::backup || row.where == Where::backups_folder) {
        EXPECT_FALSE(std::filesystem::exists(backups));
    }
}

// A removal or a switch-off that meets a full disk says which and that the
// agent's file is unchanged, and keeps its record as it was.
using FullDiskTest = FailedWriteTest;

TEST_P(FullDiskTest, ARemovalAndASwitchOffFailWithTheFileAsItWas)
{
    const auto& row = GetParam();
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(fixture.install_mcp(manager));
    auto record = *TransactionFixture::record_of(manager, "mcp");
    auto before = testing::read_file(fixture.claude_config());
    // Made again by the change, as the install made it.
    std::filesystem::remove_all(fixture.workspace().state() / "backups");
    arm(row);

    for (bool removal : { true, false }) {
        SCOPED_TRACE(removal ? "removal" : "switch-off");
        auto changed = removal ? manager.remove(record.id)
                               : manager.set_enabled(record.id, false).transform([](auto&&) {});
        ASSERT_FALSE(changed.has_value());
        EXPECT_EQ(changed.error(), expected_text(row, changed.error()));
        EXPECT_EQ(testing::read_file(fixture.claude_config()), before);
        EXPECT_EQ(fixture.workspace().load().store().installed, std::vector { record });
        expect_no_leftovers(manager);
    }
}

// A skill whose staging meets a full disk, as its staging folder, a folder or
// a file in it is made or a file written: the failure names the skills
// folder, the one the user knows, and nothing of the skill is left.
TEST(SkillFullDiskTest, AStagingThatFindsNoRoomNamesTheSkillsFolderAndLeavesNothing)
{
    struct Step {
        const char* name;
        FillStep step;
        std::function<bool(std::string_view)> chosen;
    };
    const Step steps[] = {
        { "the staging folder made", FillStep::made,
            [](auto name) { return name.starts_with(".quv-stage-"); } },
        { "a folder made in it", FillStep::made, [](auto name) { return name == "scripts"; } },
        { "a file made in it", FillStep::made, [](auto name) { return name == "SKILL.md"; } },
        { "a file written", FillStep::written, [](auto name) { return name == "run.sh"; } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        TransactionFixture fixture;
        auto manager = fixture.workspace().load();
        auto skills = fixture.claude().skills;
        set_fill_fault([&](const std::filesystem::path& path, FillStep at) -> std::optional<int> {
            bool chosen = at == step.step && path.string().starts_with(skills.string())
                && step.chosen(path.filename().string());
            return chosen ? std::optional(ENOSPC) : std::nullopt;
        });

        QUV_ASSERT_ERROR(fixture.install_skill(manager), no_room_text(skills, NoRoom::disk_full));
        set_fill_fault({});
        EXPECT_FALSE(testing::has_working_folders(skills));
        EXPECT_FALSE(std::filesystem::exists(fixture.skill_folder()));
        EXPECT_TRUE(fixture.workspace().load().store().installed.empty());
    }
}

// The change is made in the agent's file and only its record finds no room
// (a full disk, or a used-up quota): the failure says both in one text, the
// pending record stays, and the next start records the change once there is
// room again. A removal with no file step (a switched-off entry, out of the
// file already) changed nothing and says so.
TEST(RecordWaitsTest, AChangeMadeWhoseRecordFindsNoRoomSaysSoAndIsRecordedOnceThereIsRoom)
{
    struct NoRoomCase {
        int error;
        const char* changed;
        const char* unchanged;
    };
    const NoRoomCase no_rooms[] = {
        { ENOSPC,
            "{} klasörünün bulunduğu diskte yer kalmadı. {} değiştirildi; QUV skills kurulum kaydını diskte "
            "yer "
            "açılınca yazacak.",
            "{} klasörünün bulunduğu diskte yer kalmadı. {} ayar dosyasına dokunulmadı." },
        { EDQUOT,
            "{} klasörünün bulunduğu diskte kotan doldu. {} değiştirildi; QUV skills kurulum kaydını kotanda "
            "yer "
            "açılınca yazacak.",
            "{} klasörünün bulunduğu diskte kotan doldu. {} ayar dosyasına dokunulmadı." },
    };
    for (const auto& no_room : no_rooms) {
        TransactionFixture fixture;
        auto state = fixture.workspace().state();
        auto config = fixture.claude_config();
        auto manager = fixture.workspace().load();
        auto record_id = [&manager] {
            auto record = TransactionFixture::record_of(manager, "mcp");
            return record ? record->id : std::string();
        };
        auto switch_to = [&](bool enabled) {
            return [&manager, &record_id, enabled]() -> Status {
                QUV_TRY(manager.set_enabled(record_id(), enabled));
                return {};
            };
        };
        struct Change {
            const char* name;
            std::function<Status()> run;
            bool file_step;
            // Whether the entry is in the file, and the records once the
            // change is recorded.
            bool entry;
            std::size_t records;
        };
        const Change changes[] = {
            { "install", [&] { return fixture.install_mcp(manager); }, true, true, 1 },
            { "switch-off", switch_to(false), true, false, 1 },
            { "removal of the switched-off entry", [&] { return manager.remove(record_id()); }, false, false,
                1 },
            { "switch-on", switch_to(true), true, true, 1 },
            { "removal", [&] { return manager.remove(record_id()); }, true, false, 0 },
        };
        // The store's save finds no room as it is written or as it is
        // renamed into place, in turn.
        int turn = 0;
        for (const auto& change : changes) {
            auto failing = ++turn % 2 == 0 ? FillStep::renamed : FillStep::written;
            SCOPED_TRACE(fmt::format(
                "{} ({}{})", change.name, no_room.error, failing == FillStep::renamed ? ", renamed" : ""));
            set_fill_fault([&](const std::filesystem::path& path, FillStep step) -> std::optional<int> {
                bool store = path.parent_path() == state && step == failing
                    && testing::read_file(path).find("\"preferences\"") != std::string::npos;
                return store ? std::optional(no_room.error) : std::nullopt;
            });
            auto before = manager.store().installed;

            auto expected = fmt::format(fmt::runtime(change.file_step ? no_room.changed : no_room.unchanged),
                state.string(), config.string());
            QUV_ASSERT_ERROR(change.run(), expected);
            set_fill_fault({});
            EXPECT_EQ(manager.store().installed, before);
            EXPECT_EQ(std::filesystem::exists(pending_path(manager)), change.file_step);
            EXPECT_EQ(testing::read_file(config).find("@acme/demo") != std::string::npos, change.entry);

            manager = fixture.workspace().load();
            QUV_ASSERT_OK(manager.recover_pending());
            EXPECT_FALSE(std::filesystem::exists(pending_path(manager)));
            ASSERT_EQ(manager.store().installed.size(), change.records);
            if (change.records != 0) {
                EXPECT_EQ(manager.store().installed[0].disabled, !change.entry);
            }
        }
    }
}

// Every step of a change that writes to a disk, a rename included (a quota
// may charge one), and the quota that runs out at a few of them, which is
// told as such.
const FailedWrite full_disks[] = {
    { "state_file_made", Where::state_file_made, FillStep::made, ENOSPC },
    { "backups_folder_made", Where::backups_folder, FillStep::made, ENOSPC },
    { "backup", Where::backup, FillStep::written, ENOSPC },
    { "backup_at_flush", Where::backup, FillStep::flush, ENOSPC },
    { "pending_record", Where::pending_record, FillStep::written, ENOSPC },
    { "filled_mark", Where::filled_mark, FillStep::written, ENOSPC },
    { "agent_file_made", Where::agent_file, FillStep::made, ENOSPC },
    { "agent_file", Where::agent_file, FillStep::written, ENOSPC },
    { "agent_file_at_flush", Where::agent_file, FillStep::flush, ENOSPC },
    { "agent_file_over_quota", Where::agent_file, FillStep::written, EDQUOT },
    { "agent_file_made_over_quota", Where::agent_file, FillStep::made, EDQUOT },
    { "pending_record_over_quota", Where::pending_record, FillStep::written, EDQUOT },
    { "backups_folder_made_over_quota", Where::backups_folder, FillStep::made, EDQUOT },
    { "edit_lock_made", Where::edit_lock, FillStep::made, ENOSPC },
    { "backup_renamed", Where::backup, FillStep::renamed, ENOSPC },
    { "backup_renamed_over_quota", Where::backup, FillStep::renamed, EDQUOT },
    { "pending_record_renamed_over_quota", Where::pending_record, FillStep::renamed, EDQUOT },
    { "filled_mark_renamed_over_quota", Where::filled_mark, FillStep::renamed, EDQUOT },
    { "agent_file_renamed", Where::agent_file, FillStep::renamed, ENOSPC },
    { "agent_file_renamed_over_quota", Where::agent_file, FillStep::renamed, EDQUOT },
};

std::string row_name(const ::testing::TestParamInfo<FailedWrite>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryWriteOfAChange, FailedWriteTest,
    ::testing::Values(FailedWrite { "backup_write", Where::backup, FillStep::written, EIO },
        FailedWrite { "backup_flush", Where::backup, FillStep::flush, EIO }),
    row_name);
INSTANTIATE_TEST_SUITE_P(FullDisks, FailedWriteTest, ::testing::ValuesIn(full_disks), row_name);
INSTANTIATE_TEST_SUITE_P(FullDisks, FullDiskTest, ::testing::ValuesIn(full_disks), row_name);

} // namespace
} // namespace quv::core::transactions
