#include "core/files/flagged_rename.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/file_descriptor.h"
#include "core/files/temporary_file.h"
#include "core/support/files.h"
#include "core/support/rename_ways.h"

namespace quv::core {
namespace {

using quv::testing::names_in;
using quv::testing::PlayedWay;
using quv::testing::read_file;
using quv::testing::rename_ways;
using quv::testing::RenameWay;
using quv::testing::status_of;
using quv::testing::TempFolder;
using quv::testing::write_file;

namespace fs = std::filesystem;

// What is moved: a file, or a folder with a file in it.
enum class Kind { file, folder };

// What another program keeps at the target.
enum class Standing { empty_folder, folder, empty_file, file };

// The ways without the flags.
constexpr RenameWay ways_without_flags[] = { RenameWay::flags_refused, RenameWay::names_numbered_apart };

class FlaggedRename : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlayedWay::play(RenameWay::flags_given);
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
    for (auto way : rename_ways) {
        for (auto kind : { Kind::file, Kind::folder }) {
            auto name = fmt::format("{} {}", way_name(way), kind == Kind::file ? "file" : "folder");
            SCOPED_TRACE(name);
            PlayedWay::play(way);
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
    for (auto way : rename_ways) {
        for (auto kind : { Kind::file, Kind::folder }) {
            for (const auto& [standing, standing_name] : standings) {
                auto name = fmt::format(
                    "{} {} onto {}", way_name(way), kind == Kind::file ? "file" : "folder", standing_name);
                SCOPED_TRACE(name);
                PlayedWay::play(way);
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
    for (auto way : ways_without_flags) {
        for (auto kind : { Kind::file, Kind::folder }) {
            auto name = fmt::format("{} {}", way_name(way), kind == Kind::file ? "file" : "folder");
            SCOPED_TRACE(name);
            PlayedWay::play(way);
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
}

// Without the flags a file moves by a hard link, then the removal of its
// old name. Another program renames a file of its own onto the old name in
// between: the old name goes only while it still names the file to move,
// so that program's file stays there, whole, and the file moved stands at
// the new name alone. Where that program came before the link, the link
// gave its file a second name: that name goes again where it is provably
// that file, and the answer says the file to move is gone; where the file
// system numbers the two names apart nothing proves it, and that name
// stays, its copy.
TEST_F(FlaggedRename, AFileRenamedOntoTheOldNameOnTheWayStays)
{
    for (auto way : ways_without_flags) {
        for (auto step : { FillStep::linked, FillStep::renamed }) {
            bool after_the_link = step == FillStep::linked;
            auto name = fmt::format("{}, {} the link", way_name(way), after_the_link ? "after" : "before");
            SCOPED_TRACE(name);
            PlayedWay::play(way);
            auto home = make_case(name, Kind::file);
            auto from = home / "from";
            set_fill_fault([&, done = false](const fs::path&, FillStep at) mutable -> std::optional<int> {
                if (at == step && !done) {
                    done = true;
                    write_file(home / "theirs", "theirs");
                    fs::rename(home / "theirs", from);
                }
                return std::nullopt;
            });

            int answer = rename_unless_taken(from, home / "to");

            EXPECT_EQ(read_file(from), "theirs");
            bool proved = way == RenameWay::flags_refused;
            if (after_the_link) {
                EXPECT_EQ(answer, 0);
                EXPECT_EQ(read_file(home / "to"), "ours");
            } else {
                EXPECT_EQ(answer, proved ? ENOENT : 0);
                EXPECT_EQ(fs::exists(home / "to"), !proved);
            }
        }
    }
}

// The old name cannot be removed once the link gave the file its new one:
// the answer is that error, and the file stands under both names, the new
// one never taken away again (it may be the only name left that a file put
// back has, or the one the caller wanted the file under). A caller that
// holds the file is told so, with the identity the file has under the new
// name. Where another program renamed a file of its own onto the new name
// meanwhile, that file stays as it is.
TEST_F(FlaggedRename, AnOldNameThatCannotBeRemovedLeavesTheFileUnderBothNames)
{
    for (auto way : ways_without_flags) {
        for (bool taken : { false, true }) {
            auto name = fmt::format("{}{}", way_name(way), taken ? ", the new name taken meanwhile" : "");
            SCOPED_TRACE(name);
            PlayedWay::play(way);
            auto home = make_case(name, Kind::file);
            auto to = home / "to";
            set_fill_fault([&](const fs::path&, FillStep step) -> std::optional<int> {
                if (step != FillStep::linked)
                    return std::nullopt;
                if (taken) {
                    write_file(home / "theirs", "theirs");
                    fs::rename(home / "theirs", to);
                }
                return EIO;
            });
            HeldFile moved { identity_of(status_of(home / "from")) };

            EXPECT_EQ(rename_unless_taken(home / "from", to, moved), EIO);

            EXPECT_TRUE(moved.both_names);
            EXPECT_EQ(read_file(home / "from"), "ours");
            EXPECT_EQ(read_file(to), taken ? "theirs" : "ours");
            EXPECT_EQ(moved.identity, identity_of(status_of(to)));
        }
    }
}

// Without a file held, the answer is the same and so is what stands: a file
// put back under its own name stays there.
TEST_F(FlaggedRename, AFilePutBackKeepsItsNameWhenItsOtherOneCannotGo)
{
    for (auto way : ways_without_flags) {
        SCOPED_TRACE(way_name(way));
        PlayedWay::play(way);
        auto home = make_case(way_name(way), Kind::file);
        set_fill_fault([](const fs::path&, FillStep step) -> std::optional<int> {
            return step == FillStep::linked ? std::optional(EIO) : std::nullopt;
        });

        EXPECT_EQ(rename_unless_taken(home / "from", home / "to"), EIO);

        EXPECT_EQ(read_file(home / "to"), "ours");
        EXPECT_EQ(read_file(home / "from"), "ours");
    }
}

// A caller that holds the file it moves gives its identity, and is told the
// identity the file has under its new name: the same where the file system
// keeps one number for a file, another where it numbers names apart.
TEST_F(FlaggedRename, TheFileHeldIsToldAsItIsNumberedUnderItsNewName)
{
    for (auto way : rename_ways) {
        SCOPED_TRACE(way_name(way));
        PlayedWay::play(way);
        auto home = make_case(way_name(way), Kind::file);
        FileDescriptor held(::open((home / "from").c_str(), O_RDONLY | O_CLOEXEC));
        struct stat status { };
        ASSERT_EQ(::fstat(held.get(), &status), 0);
        HeldFile moved { identity_of(status) };

        EXPECT_EQ(rename_unless_taken(home / "from", home / "to", moved), 0);

        EXPECT_FALSE(moved.both_names);
        EXPECT_EQ(moved.identity, identity_of(status_of(home / "to")));
        EXPECT_EQ(moved.identity == identity_of(status), way != RenameWay::names_numbered_apart);
        EXPECT_EQ(names_in(home), std::vector<std::string> { "to" });
    }
}

// Without the flags a folder's move reserves its destination first, and a
// caller that must tell that folder later from one made there since is told
// it while it stands, before the move takes its place; a caller that stops
// the move there gets ECANCELED, with the reservation gone and the folder
// where it was. With the flags nothing is reserved, and nothing is told.
TEST_F(FlaggedRename, TheReservationIsToldWhileItStands)
{
    for (auto way : rename_ways) {
        for (bool stopped : { false, true }) {
            auto name = fmt::format("{}{}", way_name(way), stopped ? ", stopped" : "");
            SCOPED_TRACE(name);
            PlayedWay::play(way);
            auto home = make_case(name, Kind::folder);
            auto to = home / "to";
            std::optional<Reservation> told;
            std::optional<Reservation> standing;
            auto reserved = [&](const Reservation& made) {
                told = made;
                FileDescriptor folder(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                struct stat status { };
                if (::fstat(folder.get(), &status) == 0 && fs::is_empty(to))
                    standing = Reservation { identity_of(status), birth_time(folder.get()), made.changed };
                return !stopped;
            };

            int answer = rename_unless_taken(home / "from", to, reserved);

            bool flags = way == RenameWay::flags_given;
            EXPECT_EQ(answer, stopped && !flags ? ECANCELED : 0);
            EXPECT_EQ(told.has_value(), !flags);
            EXPECT_EQ(standing, told);
            if (answer == 0) {
                EXPECT_EQ(names_in(home), std::vector<std::string> { "to" });
            } else {
                EXPECT_EQ(names_in(home), std::vector<std::string> { "from" });
                EXPECT_EQ(moved_text(home / "from", Kind::folder), "ours");
            }
        }
    }
}

// A reservation goes while it is the very folder the move made and empty;
// anything else under the name stays: a folder made there since, also one
// that took the reservation's inode number, which a file system reuses, and
// with it its birth time where none tells them apart, or its change time;
// and the reservation with something put into it.
TEST_F(FlaggedRename, OnlyTheVeryReservationIsRemoved)
{
    set_rename_flags_refused(true);
    enum class Standing {
        the_reservation,
        a_folder_made_since,
        one_with_its_number,
        one_with_its_number_and_change_time,
        one_with_its_number_and_birth_time,
        the_reservation_filled,
    };
    const std::pair<Standing, const char*> cases[] = {
        { Standing::the_reservation, "the reservation" },
        { Standing::a_folder_made_since, "a folder made since" },
        { Standing::one_with_its_number, "one made since with its number" },
        { Standing::one_with_its_number_and_change_time, "one made since with its number and change time" },
        { Standing::one_with_its_number_and_birth_time, "one made since with its number and birth time" },
        { Standing::the_reservation_filled, "the reservation with a file put in" },
    };
    for (const auto& [standing, name] : cases) {
        SCOPED_TRACE(name);
        auto home = make_case(name, Kind::folder);
        auto to = home / "to";
        std::optional<Reservation> made;
        // Another program fills the reservation, as far as the move can
        // tell: the move gives up and leaves the reservation standing.
        set_fill_fault([&](const fs::path& path, FillStep step) -> std::optional<int> {
            return step == FillStep::renamed && fs::is_directory(path) && made ? std::optional(EEXIST)
                                                                               : std::nullopt;
        });
        ASSERT_EQ(rename_unless_taken(home / "from", to,
                      [&](const Reservation& reservation) {
                          made = reservation;
                          return true;
                      }),
            EEXIST);
        set_fill_fault({});
        ASSERT_TRUE(made && fs::is_empty(to));
        if (standing != Standing::the_reservation && standing != Standing::the_reservation_filled) {
            fs::remove(to);
            fs::create_directory(to);
            FileDescriptor since(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            auto status = status_of(to);
            auto ctime
                = static_cast<std::uint64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
            if (standing != Standing::a_folder_made_since)
                made->identity = identity_of(status);
            if (standing == Standing::one_with_its_number_and_change_time) {
                if (!made->born)
                    GTEST_SKIP() << "the file system of the temporary folder keeps no birth times";
                made->changed = ctime;
            }
            if (standing == Standing::one_with_its_number_and_birth_time)
                made->born = birth_time(since.get());
        }
        if (standing == Standing::the_reservation_filled)
            write_file(to / "theirs", "theirs");
        auto before = status_of(to);

        bool removed = remove_reservation(to, *made);

        EXPECT_EQ(removed, standing == Standing::the_reservation);
        EXPECT_EQ(fs::exists(to), !removed);
        if (!removed) {
            EXPECT_EQ(status_of(to).st_ino, before.st_ino);
        }
        EXPECT_EQ(fs::exists(to / "theirs"), standing == Standing::the_reservation_filled);
    }
}

TEST_F(FlaggedRename, AnExchangeIsRefusedWhereTheFlagsAre)
{
    for (bool refused : { false, true }) {
        auto way = refused ? RenameWay::flags_refused : RenameWay::flags_given;
        SCOPED_TRACE(way_name(way));
        PlayedWay::play(way);
        auto home = folder.path() / way_name(way);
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
