#include <cerrno>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/temporary_file.h"
#include "core/transactions/frame.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

using testing::TransactionFixture;

// Which write of a change fails: the backup's copy of the agent's file (in
// the state folder), or the agent's new file (beside it).
enum class Where { backup, agent_file };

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

    // Fails the chosen write once its bytes are in its temporary file.
    void arm(const FailedWrite& row)
    {
        auto folder = row.where == Where::backup ? fixture.workspace().state() : fixture.workspace().home();
        set_fill_fault(
            [=, this](const std::filesystem::path& temporary, FillStep step) -> std::optional<int> {
                bool chosen = temporary.parent_path() == folder
                    && (row.where == Where::agent_file
                        || testing::read_file(temporary) == testing::read_file(fixture.claude_config()));
                if (chosen && step == row.step)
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
        auto folder = row.where == Where::backup ? fixture.workspace().state() : fixture.workspace().home();
        if (row.error != ENOSPC)
            return failure;
        return fmt::format("{} klasörünün bulunduğu diskte yer kalmadı. {} ayar dosyasına dokunulmadı.",
            folder.string(), fixture.claude_config().string());
    }

    TransactionFixture fixture;
};

// A write that fails before the agent's file is swapped leaves the file as
// it was and records nothing. When the backup's copy fails, the change
// stops before its pending record: no backup folder is left either, and the
// agent's file is never written without its copy kept first.
TEST_P(FailedWriteTest, AnInstallFailsWithTheFileAsItWasAndNothingRecorded)
{
    const auto& row = GetParam();
    auto manager = fixture.workspace().load();
    auto before = testing::read_file(fixture.claude_config());
    arm(row);

    auto installed = fixture.install_mcp(manager);

    ASSERT_FALSE(installed.has_value());
    if (row.error == ENOSPC) {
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
    if (row.where == Where::backup) {
        EXPECT_FALSE(std::filesystem::exists(fixture.workspace().state() / "backups"));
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

const FailedWrite full_disks[] = {
    { "backup", Where::backup, FillStep::written, ENOSPC },
    { "backup_at_flush", Where::backup, FillStep::flush, ENOSPC },
    { "agent_file", Where::agent_file, FillStep::written, ENOSPC },
    { "agent_file_at_flush", Where::agent_file, FillStep::flush, ENOSPC },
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
