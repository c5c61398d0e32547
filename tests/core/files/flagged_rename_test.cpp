#include "core/files/flagged_rename.h"

#include <cerrno>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/temporary_file.h"
#include "core/support/files.h"

namespace quv::core {
namespace {

using quv::testing::names_in;
using quv::testing::read_file;
using quv::testing::status_of;
using quv::testing::TempFolder;
using quv::testing::write_file;

namespace fs = std::filesystem;

// What is moved: a file, or a folder with a file in it.
enum class Kind { file, folder };

// What another program keeps at the target.
enum class Standing { empty_folder, folder, empty_file, file };

// Whether the flags are given, or refused as on an NFS or FUSE home.
constexpr bool ways[] = { false, true };

const char* way_name(bool refused)
{
    return refused ? "flags refused" : "flags given";
}

class FlaggedRename : public ::testing::Test {
protected:
    void TearDown() override
    {
        set_rename_flags_refused(false);
        set_fill_fault({});
    }

    // A new folder for one case, with what is moved at `from` in it.
    fs::path make_case(const std::string& name, Kind kind)
    {
        auto home = folder.path() / name;
        fs::create_directories(home);
        if (kind == Kind::file)
            write_file(home / "from", "ours");
        else
            write_file(home / "from" / "SKILL.md", "ours");
        return home;
    }

    // The bytes of what was moved, found at `path`.
    static std::string moved_text(const fs::path& path, Kind kind)
    {
        return read_file(kind == Kind::file ? path : path / "SKILL.md");
    }

    // The fault answers `error` for the first rename (or hard link) only.
    static void fail_first_rename_with(int error)
    {
        set_fill_fault([error, done = false](const fs::path&, FillStep step) mutable -> std::optional<int> {
            if (step != FillStep::renamed || done)
                return std::nullopt;
            done = true;
            return error;
        });
    }

    TempFolder folder;
};

TEST_F(FlaggedRename, MovesToAFreeNameAndLeavesNothingElse)
{
    for (bool refused : ways) {
        for (auto kind : { Kind::file, Kind::folder }) {
            auto name = fmt::format("{} {}", way_name(refused), kind == Kind::file ? "file" : "folder");
            SCOPED_TRACE(name);
            set_rename_flags_refused(refused);
            auto home = make_case(name, kind);

            EXPECT_EQ(rename_unless_taken(home / "from", home / "to"), 0);

            EXPECT_EQ(moved_text(home / "to", kind), "ours");
            EXPECT_EQ(names_in(home), std::vector<std::string> { "to" });
        }
    }
}

// Whatever stands at the target stays as it is, the very same file or
// folder, and so does what was to move: an empty folder included, which a
// plain rename of a folder would replace without a word.
TEST_F(FlaggedRename, NeverReplacesWhatStandsAtTheTarget)
{
    const std::pair<Standing, const char*> standings[]
        = { { Standing::empty_folder, "an empty folder" }, { Standing::folder, "a folder" },
              { Standing::empty_file, "an empty file" }, { Standing::file, "a file" } };
    for (bool refused : ways) {
        for (auto kind : { Kind::file, Kind::folder }) {
            for (const auto& [standing, standing_name] : standings) {
                auto name = fmt::format("{} {} onto {}", way_name(refused),
                    kind == Kind::file ? "file" : "folder", standing_name);
                SCOPED_TRACE(name);
                set_rename_flags_refused(refused);
                auto home = make_case(name, kind);
                auto to = home / "to";
                if (standing == Standing::empty_folder)
                    fs::create_directory(to);
                else if (standing == Standing::folder)
                    write_file(to / "theirs", "theirs");
                else
                    write_file(to, standing == Standing::file ? "theirs" : "");
                auto before = status_of(to);

                EXPECT_EQ(rename_unless_taken(home / "from", to), EEXIST);

                EXPECT_EQ(status_of(to).st_ino, before.st_ino);
                if (standing == Standing::folder) {
                    EXPECT_EQ(read_file(to / "theirs"), "theirs");
                } else if (standing == Standing::empty_folder) {
                    EXPECT_TRUE(fs::is_empty(to));
                } else {
                    EXPECT_EQ(read_file(to), standing == Standing::file ? "theirs" : "");
                }
                EXPECT_EQ(moved_text(home / "from", kind), "ours");
                EXPECT_EQ(names_in(home), (std::vector<std::string> { "from", "to" }));
            }
        }
    }
}

// Another program takes the target in the instant before the move (fills
// the folder reserved for it, or puts a file there before the hard link):
// the move fails, and what that program put there stays.
TEST_F(FlaggedRename, ATargetTakenRightBeforeTheMoveStaysItsTakers)
{
    set_rename_flags_refused(true);
    for (auto kind : { Kind::file, Kind::folder }) {
        auto name = kind == Kind::file ? "file" : "folder";
        SCOPED_TRACE(name);
        auto home = make_case(name, kind);
        auto to = home / "to";
        auto taken = kind == Kind::file ? to : to / "theirs";
        set_fill_fault([&](const fs::path&, FillStep step) -> std::optional<int> {
            if (step == FillStep::renamed && !fs::exists(taken))
                write_file(taken, "theirs");
            return std::nullopt;
        });

        EXPECT_EQ(rename_unless_taken(home / "from", to), EEXIST);

        EXPECT_EQ(read_file(taken), "theirs");
        EXPECT_EQ(moved_text(home / "from", kind), "ours");
    }
}

// A move that fails (no room for the new entry, a failing device) leaves
// what was to move where it was and nothing at the target: no reservation.
TEST_F(FlaggedRename, AFailedMoveLeavesNothingAtTheTarget)
{
    for (bool refused : ways) {
        for (auto kind : { Kind::file, Kind::folder }) {
            for (int error : { ENOSPC, EDQUOT, EIO }) {
                auto name = fmt::format("{} {} {}", way_name(refused), kind == Kind::file ? "file" : "folder",
                    strerrorname_np(error));
                SCOPED_TRACE(name);
                set_rename_flags_refused(refused);
                set_fill_fault([error](const fs::path&, FillStep step) {
                    return step == FillStep::renamed ? std::optional(error) : std::nullopt;
                });
                auto home = make_case(name, kind);

                EXPECT_EQ(rename_unless_taken(home / "from", home / "to"), error);

                EXPECT_EQ(moved_text(home / "from", kind), "ours");
                EXPECT_EQ(names_in(home), std::vector<std::string> { "from" });
            }
        }
    }
}

// Only a refusal of the flag leads to the other ways; any other failure of
// the flagged rename is the answer, with nothing moved or made.
TEST_F(FlaggedRename, TheOtherWaysAreTakenOnlyWhereTheFlagIsRefused)
{
    const std::pair<int, bool> answers[] = { { EINVAL, true }, { ENOSYS, true }, { EOPNOTSUPP, true },
        { EDQUOT, false }, { EACCES, false }, { EXDEV, false }, { EIO, false } };
    for (auto kind : { Kind::file, Kind::folder }) {
        for (auto [error, refusal] : answers) {
            auto name = fmt::format("{} {}", kind == Kind::file ? "file" : "folder", strerrorname_np(error));
            SCOPED_TRACE(name);
            auto home = make_case(name, kind);
            fail_first_rename_with(error);

            EXPECT_EQ(refuses_flags(error), refusal);
            EXPECT_EQ(rename_unless_taken(home / "from", home / "to"), refusal ? 0 : error);

            EXPECT_EQ(names_in(home), std::vector<std::string> { refusal ? "to" : "from" });
        }
    }
}

// A file system that refuses hard links too: the name is checked to be free
// right before a plain rename.
TEST_F(FlaggedRename, WithoutHardLinksAFileMovesOnlyOntoAFreeName)
{
    set_rename_flags_refused(true);
    for (bool taken : { false, true }) {
        SCOPED_TRACE(taken ? "taken" : "free");
        auto home = make_case(taken ? "taken" : "free", Kind::file);
        if (taken)
            write_file(home / "to", "theirs");
        fail_first_rename_with(EPERM);

        EXPECT_EQ(rename_unless_taken(home / "from", home / "to"), taken ? EEXIST : 0);

        EXPECT_EQ(read_file(home / "to"), taken ? "theirs" : "ours");
        EXPECT_EQ(fs::exists(home / "from"), taken);
    }
}

TEST_F(FlaggedRename, AnExchangeIsRefusedWhereTheFlagsAre)
{
    for (bool refused : ways) {
        SCOPED_TRACE(way_name(refused));
        set_rename_flags_refused(refused);
        auto home = folder.path() / way_name(refused);
        write_file(home / "first", "1");
        write_file(home / "second", "2");

        int error = exchange_names(home / "first", home / "second");

        EXPECT_EQ(refuses_flags(error), refused);
        EXPECT_EQ(read_file(home / "first"), refused ? "1" : "2");
        EXPECT_EQ(read_file(home / "second"), refused ? "2" : "1");
    }
}

} // namespace
} // namespace quv::core
