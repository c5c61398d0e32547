#include "core/transactions/move_folder.h"

#include <cerrno>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/full_disk.h"
#include "core/files/temporary_file.h"
#include "core/support/files.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

namespace fs = std::filesystem;

class MoveFolderTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        set_rename_flags_refused(GetParam());
        testing::write_file(from / "SKILL.md", "# s\n");
    }
    void TearDown() override
    {
        set_rename_flags_refused(false);
        set_fill_fault({});
    }

    testing::TempFolder folder;
    fs::path from = folder.path() / "from";
    fs::path to = folder.path() / "skills" / "to";
};

TEST_P(MoveFolderTest, MovesTheFolder)
{
    fs::create_directories(to.parent_path());
    QUV_ASSERT_OK(move_folder(from, to));
    EXPECT_EQ(testing::read_file(to / "SKILL.md"), "# s\n");
    EXPECT_FALSE(fs::exists(from));
}

// A folder at the destination, even an empty one, which a plain rename
// would replace without a word, stays, and the folder is not moved.
TEST_P(MoveFolderTest, NeverReplacesWhatIsAtTheDestination)
{
    fs::create_directories(to);
    auto before = testing::status_of(to);
    QUV_ASSERT_ERROR(move_folder(from, to), "Hedef klasörde aynı adla bir klasör var. Dosyalar korundu.");
    EXPECT_EQ(testing::status_of(to).st_ino, before.st_ino);
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_TRUE(fs::exists(from / "SKILL.md"));
}

// Every failure is told in the application's words, naming the folder: no
// room in the destination's folder (the rename's new entry, or where the
// flags are refused the folder made to reserve the name) as its full disk or
// used-up quota, anything else with the error's name. Nothing is left at
// the destination.
TEST_P(MoveFolderTest, AFailureIsToldInTheApplicationsWords)
{
    fs::create_directories(to.parent_path());
    struct Case {
        int error;
        FillStep step;
        std::string text;
    };
    const Case cases[] = {
        { ENOSPC, FillStep::renamed, no_room_text(to.parent_path(), NoRoom::disk_full) },
        { EDQUOT, FillStep::renamed, no_room_text(to.parent_path(), NoRoom::quota_used) },
        { EDQUOT, FillStep::made, no_room_text(to.parent_path(), NoRoom::quota_used) },
        { EIO, FillStep::renamed,
            fmt::format("{} klasörü {} konumuna taşınamadı (EIO).", from.string(), to.string()) },
    };
    for (const auto& row : cases) {
        // The reservation is made only where the flags are refused.
        if (row.step == FillStep::made && !GetParam())
            continue;
        SCOPED_TRACE(row.text);
        set_fill_fault([&](const fs::path&, FillStep step) {
            return step == row.step ? std::optional(row.error) : std::nullopt;
        });
        QUV_ASSERT_ERROR(move_folder(from, to), row.text);
        EXPECT_FALSE(fs::exists(to));
        EXPECT_TRUE(fs::exists(from / "SKILL.md"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileSystem, MoveFolderTest, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? "flags_refused" : "flags_given"; });

} // namespace
} // namespace quv::core
