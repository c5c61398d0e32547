#include "core/transactions/move_folder.h"

#include <cerrno>
#include <optional>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/full_disk.h"
#include "core/files/temporary_file.h"
#include "core/support/files.h"
#include "core/support/immutable_mark.h"
#include "core/support/refusal_texts.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

namespace fs = std::filesystem;

using testing::immutable_text;
using testing::may_not_write_text;
using testing::read_only_text;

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
        { EACCES, FillStep::renamed, may_not_write_text(to.parent_path()) },
        { EPERM, FillStep::renamed, may_not_write_text(to.parent_path()) },
        { EROFS, FillStep::renamed, read_only_text(to.parent_path()) },
        { EACCES, FillStep::made, may_not_write_text(to.parent_path()) },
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

// Where the system refuses the move, which of the two sides stands in the
// way: the folder moved or a folder on either side marked immutable, or a
// folder on either side the process may not write in.
enum class Obstacle {
    immutable_source,
    immutable_source_folder,
    immutable_destination_folder,
    unwritable_source_folder,
    unwritable_destination_folder
};

struct RefusedMove {
    Obstacle obstacle;
    bool flags_refused;
};

class RefusedMoveTest : public ::testing::TestWithParam<RefusedMove> { };

TEST_P(RefusedMoveTest, NamesTheSideThatStandsInTheWay)
{
    auto [obstacle, refused] = GetParam();
    testing::TempFolder folder;
    auto from = folder.path() / "skills" / "demo";
    auto to = folder.path() / "state" / "disabled" / "demo";
    testing::write_file(from / "SKILL.md", "# s\n");
    fs::create_directories(to.parent_path());
    set_rename_flags_refused(refused);
    std::optional<testing::ImmutableMark> mark;
    fs::path place;
    std::string text;
    switch (obstacle) {
    case Obstacle::immutable_source:
    case Obstacle::immutable_source_folder:
    case Obstacle::immutable_destination_folder:
        place = obstacle == Obstacle::immutable_source      ? from
            : obstacle == Obstacle::immutable_source_folder ? from.parent_path()
                                                            : to.parent_path();
        mark.emplace(place);
        if (!mark->refusal().empty()) {
            set_rename_flags_refused(false);
            GTEST_SKIP() << mark->refusal();
        }
        text = immutable_text(place);
        break;
    case Obstacle::unwritable_source_folder:
    case Obstacle::unwritable_destination_folder:
        if (::geteuid() == 0) {
            set_rename_flags_refused(false);
            GTEST_SKIP() << "the superuser writes into folders without write permission";
        }
        place = obstacle == Obstacle::unwritable_source_folder ? from.parent_path() : to.parent_path();
        fs::permissions(place, fs::perms(0500));
        text = may_not_write_text(place);
        break;
    }

    auto moved = move_folder(from, to);
    mark.reset();
    fs::permissions(place, fs::perms(0700));
    set_rename_flags_refused(false);

    QUV_ASSERT_ERROR(moved, text);
    EXPECT_FALSE(fs::exists(to));
    EXPECT_EQ(testing::read_file(from / "SKILL.md"), "# s\n");
}

std::vector<RefusedMove> refused_moves()
{
    std::vector<RefusedMove> moves;
    for (bool refused : { false, true }) {
        for (auto obstacle : { Obstacle::immutable_source, Obstacle::immutable_source_folder,
                 Obstacle::immutable_destination_folder, Obstacle::unwritable_source_folder,
                 Obstacle::unwritable_destination_folder })
            moves.push_back({ obstacle, refused });
    }
    return moves;
}

std::string refused_move_name(const ::testing::TestParamInfo<RefusedMove>& info)
{
    const char* names[] = { "immutable_source", "immutable_source_folder", "immutable_destination_folder",
        "unwritable_source_folder", "unwritable_destination_folder" };
    return std::string(names[static_cast<int>(info.param.obstacle)])
        + (info.param.flags_refused ? "_flags_refused" : "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryObstacle, RefusedMoveTest, ::testing::ValuesIn(refused_moves()), refused_move_name);

} // namespace
} // namespace quv::core
