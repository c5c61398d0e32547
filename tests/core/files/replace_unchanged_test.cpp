#include "core/files/replace_unchanged.h"

#include <algorithm>

#include <cerrno>
#include <cstdint>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/files/flagged_rename.h"
#include "core/files/full_disk.h"
#include "core/files/os_error.h"
#include "core/files/temporary_file.h"
#include "core/support/files.h"
#include "core/support/owners.h"
#include "core/support/rename_ways.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::nobody;
using quv::testing::PlayedWay;
using quv::testing::read_file;
using quv::testing::rename_ways;
using quv::testing::RenameWay;
using quv::testing::status_of;
using quv::testing::TempFolder;
using quv::testing::unknown_group;
using quv::testing::unknown_user;
using quv::testing::write_file;

namespace fs = std::filesystem;

constexpr const char* access_list_name = "system.posix_acl_access";

// The names in the folder besides the target and the owner's own
// temporary, sorted: what a replacement left behind.
std::vector<std::string> leftovers(const fs::path& folder, const fs::path& target)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != target)
            names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

// The owner's write as agents make it: a new file renamed over the old one.
void write_as_owner(const fs::path& target, std::string_view text)
{
    auto next = target.parent_path() / "owner-next";
    write_file(next, text);
    fs::rename(next, target);
}

// A group other than the process's own that it may give a file: any group
// for the superuser, else a supplementary group; none when there is none.
std::optional<gid_t> other_group()
{
    if (::geteuid() == 0)
        return unknown_group;
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (gid_t group : groups) {
        if (group != ::getegid())
            return group;
    }
    return std::nullopt;
}

// An extended attribute's value; none when the file has none of that name.
std::optional<std::string> attribute(const fs::path& path, const char* name)
{
    std::string value(4096, '\0');
    auto size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    return value;
}

bool set_attribute(const fs::path& path, const char* name, std::string_view value)
{
    return ::lsetxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// A POSIX access list in the kernel's form, as setfacl writes it: the
// version, then per entry its tag, permissions and id, little-endian, in the
// order of the tags.
enum class Tag : std::uint16_t { owner = 0x01, user = 0x02, owning_group = 0x04, mask = 0x10, others = 0x20 };
struct ListEntry {
    Tag tag;
    std::uint16_t permissions;
    std::uint32_t id { 0xffffffff };
};

std::string access_list(std::initializer_list<ListEntry> entries)
{
    std::string list;
    auto put = [&list](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            list.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    put(2, 4);
    for (const auto& entry : entries) {
        put(static_cast<std::uint16_t>(entry.tag), 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return list;
}

class ReplaceUnchanged : public ::testing::Test {
protected:
    void TearDown() override
    {
        set_replace_seams({});
        set_fill_fault({});
        PlayedWay::play(RenameWay::flags_given);
    }

    TempFolder folder;
    fs::path target = folder.path() / "config.json";
};

// The superuser keeps the owner too: a user's file edited under sudo stays
// the user's.
TEST_F(ReplaceUnchanged, AnUnchangedFileIsReplacedAndKeepsItsOwnerModeAndGroup)
{
    auto group = other_group();
    bool superuser = ::geteuid() == 0;
    for (bool with_exchange : { true, false }) {
        for (mode_t mode : { 0644u, 0640u, 0600u, 0755u }) {
            SCOPED_TRACE(
                ::testing::Message() << std::oct << mode << (with_exchange ? "" : " without exchange"));
            set_rename_flags_refused(!with_exchange);
            write_file(target, "old content that is longer");
            fs::permissions(target, fs::perms(mode));
            ASSERT_EQ(::chown(target.c_str(), superuser ? unknown_user : static_cast<uid_t>(-1),
                          group.value_or(static_cast<gid_t>(-1))),
                0);
            fs::create_hard_link(target, folder.path() / "hard-link");

            QUV_ASSERT_OK_AND_ASSIGN(
                auto replaced, replace_unchanged(target, "old content that is longer", "new"));

            EXPECT_EQ(replaced, Replaced::yes);
            EXPECT_EQ(read_file(target), "new");
            auto status = status_of(target);
            EXPECT_EQ(status.st_mode & 07777, mode);
            EXPECT_EQ(status.st_uid, superuser ? unknown_user : ::geteuid());
            EXPECT_EQ(status.st_gid, group.value_or(::getegid()));
            EXPECT_EQ(read_file(folder.path() / "hard-link"), "old content that is longer");
            fs::remove(folder.path() / "hard-link");
            EXPECT_TRUE(leftovers(folder.path(), target).empty());
        }
    }
}

// A file of mode 0640 that also lets one named user write: its group bits
// show the list's mask (rw-), not what the owning group may do (r--).
TEST_F(ReplaceUnchanged, TheAccessListAndTheUsersOwnAttributesAreCarriedOver)
{
    auto list = access_list({ { Tag::owner, 6 }, { Tag::user, 6, nobody }, { Tag::owning_group, 4 },
        { Tag::mask, 6 }, { Tag::others, 0 } });
    for (bool with_exchange : { true, false }) {
        SCOPED_TRACE(with_exchange ? "with exchange" : "without exchange");
        set_rename_flags_refused(!with_exchange);
        write_file(target, "old");
        fs::permissions(target, fs::perms(0640));
        if (!set_attribute(target, access_list_name, list))
            GTEST_SKIP() << "the file system of the temporary folder keeps no access lists";
        ASSERT_TRUE(set_attribute(target, "user.origin", "the agent"));
        ASSERT_TRUE(set_attribute(target, "user.empty", ""));
        auto before = status_of(target);

        QUV_ASSERT_OK_AND_ASSIGN(auto replaced, replace_unchanged(target, "old", "new"));

        EXPECT_EQ(replaced, Replaced::yes);
        EXPECT_EQ(read_file(target), "new");
        EXPECT_EQ(attribute(target, access_list_name), list);
        EXPECT_EQ(status_of(target).st_mode, before.st_mode);
        EXPECT_EQ(attribute(target, "user.origin"), "the agent");
        EXPECT_EQ(attribute(target, "user.empty"), "");
        EXPECT_TRUE(leftovers(folder.path(), target).empty());
    }
}

// The folder's default access list lets in a user whom the file itself,
// which has no list, does not: the new file, which the folder's list reaches
// as it is created, does not let them in either.
TEST_F(ReplaceUnchanged, AFoldersDefaultAccessListIsNotGivenToTheNewFile)
{
    auto shared = folder.path() / "shared";
    fs::create_directory(shared);
    auto list = access_list({ { Tag::owner, 7 }, { Tag::user, 6, nobody }, { Tag::owning_group, 5 },
        { Tag::mask, 7 }, { Tag::others, 5 } });
    if (!set_attribute(shared, "system.posix_acl_default", list))
        GTEST_SKIP() << "the file system of the temporary folder keeps no access lists";
    auto file = shared / "config.json";
    for (bool with_exchange : { true, false }) {
        SCOPED_TRACE(with_exchange ? "with exchange" : "without exchange");
        set_rename_flags_refused(!with_exchange);
        // Made outside the folder, so that it has no list of its own.
        write_file(folder.path() / "staged", "old");
        fs::permissions(folder.path() / "staged", fs::perms(0640));
        fs::rename(folder.path() / "staged", file);
        ASSERT_EQ(attribute(file, access_list_name), std::nullopt);

        QUV_ASSERT_OK_AND_ASSIGN(auto replaced, replace_unchanged(file, "old", "new"));

        EXPECT_EQ(replaced, Replaced::yes);
        EXPECT_EQ(read_file(file), "new");
        EXPECT_EQ(attribute(file, access_list_name), std::nullopt);
        EXPECT_EQ(status_of(file).st_mode & 07777, 0640u);
    }
}

// A user who may not give the new file the old one's group: that group's
// access is not handed to the user's own group, unless everybody had it. An
// access list is not carried to a group it was not written for: the people
// it names lose their access, and the owning group keeps no more than its own
// entry granted, which the mask in the group bits does not tell.
TEST_F(ReplaceUnchanged, AGroupTheUserMayNotSetGetsNoWiderAccessThanOthers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to make a file of a group its user is not in";
    fs::permissions(folder.path(), fs::perms(0777));
    struct Case {
        mode_t mode;
        std::optional<std::string> list;
        mode_t expected;
    };
    const Case cases[] = {
        { 0640, std::nullopt, 0600 },
        { 0664, std::nullopt, 0644 },
        { 0644, std::nullopt, 0644 },
        // Mode 0664 by its mask; the owning group itself had no access.
        { 0644,
            access_list({ { Tag::owner, 6 }, { Tag::user, 6, unknown_user }, { Tag::owning_group, 0 },
                { Tag::mask, 6 }, { Tag::others, 4 } }),
            0604 },
    };
    for (const auto& [mode, list, expected] : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode << (list ? " with an access list" : ""));
        write_file(target, "old");
        ASSERT_EQ(::chown(target.c_str(), nobody, 0), 0);
        fs::permissions(target, fs::perms(mode));
        if (list && !set_attribute(target, access_list_name, *list))
            GTEST_SKIP() << "the file system of the temporary folder keeps no access lists";
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
            auto replaced = dropped ? replace_unchanged(target, "old", "new") : Result<Replaced>(fail(""));
            ::_exit(replaced && *replaced == Replaced::yes ? 0 : 1);
        }
        int exit_status = 0;
        ASSERT_EQ(::waitpid(child, &exit_status, 0), child);
        ASSERT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0);
        auto status = status_of(target);
        EXPECT_EQ(read_file(target), "new");
        EXPECT_EQ(status.st_gid, nobody);
        EXPECT_EQ(status.st_mode & 07777, expected);
        EXPECT_EQ(attribute(target, access_list_name), std::nullopt);
    }
}

// On every file system, sshfs's too, which numbers the two names of a file
// that a move without the flags makes apart: nothing is left beside the
// file, and its deletion is no change of its owner's.
TEST_F(ReplaceUnchanged, AMissingFileIsCreatedOwnerOnlyAndAnUnchangedOneDeleted)
{
    for (auto way : rename_ways) {
        SCOPED_TRACE(quv::testing::way_name(way));
        PlayedWay::play(way);
        auto home = folder.path() / quv::testing::way_name(way);
        auto created = home / "a/b/new.json";
        QUV_ASSERT_OK_AND_ASSIGN(auto placed, replace_unchanged(created, std::nullopt, "{}"));
        EXPECT_EQ(placed, Replaced::yes);
        EXPECT_EQ(read_file(created), "{}");
        EXPECT_EQ(status_of(created).st_mode & 0777, 0600u);
        EXPECT_TRUE(leftovers(created.parent_path(), created).empty());

        QUV_ASSERT_OK_AND_ASSIGN(auto deleted, replace_unchanged(created, "{}", std::nullopt));
        EXPECT_EQ(deleted, Replaced::yes);
        EXPECT_FALSE(fs::exists(created));
        EXPECT_TRUE(fs::is_empty(created.parent_path()));
    }
}

// Without the flags a file moves by a hard link, then loses its old name.
// Where that removal fails, a new file put where there was none is in place
// all the same, and its temporary name, a second name of it now, stays for
// the caller, who names it, to take away.
TEST_F(ReplaceUnchanged, ANewFileWhoseTemporaryNameCannotGoIsInPlaceUnderBothNames)
{
    for (auto way : { RenameWay::flags_refused, RenameWay::names_numbered_apart }) {
        SCOPED_TRACE(quv::testing::way_name(way));
        PlayedWay::play(way);
        auto home = folder.path() / quv::testing::way_name(way);
        auto created = home / "new.json";
        QUV_ASSERT_OK_AND_ASSIGN(auto replacement, Replacement::name(created));
        QUV_ASSERT_OK(replacement.make());
        set_fill_fault([](const fs::path&, FillStep step) -> std::optional<int> {
            return step == FillStep::linked ? std::optional(EIO) : std::nullopt;
        });
        std::string_view text = "{}";

        auto placed = replacement.land(std::nullopt, std::span(&text, 1));
        set_fill_fault({});

        ASSERT_TRUE(placed.has_value()) << placed.error();
        EXPECT_EQ(*placed, Replaced::yes);
        EXPECT_TRUE(replacement.temporary_stays());
        EXPECT_EQ(read_file(created), "{}");
        EXPECT_EQ(read_file(replacement.temporary()), "{}");
        EXPECT_EQ(leftovers(home, created), std::vector { replacement.temporary().filename().string() });
    }
}

// A deletion moves the file aside by a hard link where the flags are
// refused. When the target's own name cannot be removed after it, the
// deletion fails and the target stays as it was; the second name goes again
// where it provably is that file, and where it cannot go the failure names
// it, with what the person may do. So does a file that must go back in place
// (the owner wrote into it on the way) whose other name cannot go: it stands
// in place, and under that name.
TEST_F(ReplaceUnchanged, ADeletionWhoseTargetKeepsItsNameFailsWithTheTargetAsItWas)
{
    enum class Fails { the_targets_name, and_the_second_name, the_name_put_back_from };
    const std::pair<Fails, const char*> cases[] = {
        { Fails::the_targets_name, "the target's name" },
        { Fails::and_the_second_name, "the target's name and the second name" },
        { Fails::the_name_put_back_from, "the name a file written on the way is put back from" },
    };
    for (auto way : { RenameWay::flags_refused, RenameWay::names_numbered_apart }) {
        for (const auto& [fails, name] : cases) {
            SCOPED_TRACE(fmt::format("{}, {}", name, quv::testing::way_name(way)));
            PlayedWay::play(way);
            auto home = folder.path() / fmt::format("{} {}", name, quv::testing::way_name(way));
            auto config = home / "config.json";
            write_file(config, "read");
            bool put_back = fails == Fails::the_name_put_back_from;
            fs::path second;
            set_fill_fault([&](const fs::path& path, FillStep step) -> std::optional<int> {
                if (step == FillStep::linked && path == (put_back ? second : config))
                    return EIO;
                if (step == FillStep::removed && fails == Fails::and_the_second_name)
                    return EIO;
                return std::nullopt;
            });
            set_replace_seams({ .at_step = [&](ReplaceStep step) {
                if (step != ReplaceStep::after_swap)
                    return;
                second = home / leftovers(home, config).front();
                if (put_back)
                    write_file(second, "owner's write");
            } });

            auto deleted = replace_unchanged(config, "read", std::nullopt);
            set_fill_fault({});
            set_replace_seams({});

            auto left = leftovers(home, config);
            if (fails == Fails::the_targets_name) {
                QUV_ASSERT_ERROR(deleted, os_error_text(EIO));
                EXPECT_TRUE(left.empty());
            } else {
                ASSERT_EQ(left.size(), 1u);
                second = home / left.front();
                QUV_ASSERT_ERROR(deleted,
                    fmt::format("{}, {} dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. "
                                "Onu kendin silebilirsin; {} olduğu gibi kalır. {}",
                        second.string(), config.string(), config.string(), os_error_text(EIO)));
                EXPECT_EQ(read_file(second), read_file(config));
            }
            EXPECT_EQ(read_file(config), put_back ? "owner's write" : "read");
        }
    }
}

// A rename that finds no room (a quota may charge the folder's new entry) is
// told as the folder's full disk or used-up quota, whichever way the file
// goes in or out, and leaves the target as it was with nothing beside it.
TEST_F(ReplaceUnchanged, ARenameThatFindsNoRoomIsToldAsSuch)
{
    struct Way {
        const char* name;
        std::optional<std::string_view> expected;
        std::optional<std::string_view> replacement;
        bool without_exchange;
    };
    const Way ways[] = {
        { "swapped in", "old", "new", false },
        { "renamed in, without an exchange", "old", "new", true },
        { "put where there was none", std::nullopt, "new", false },
        { "deleted", "old", std::nullopt, false },
    };
    for (int error : { ENOSPC, EDQUOT }) {
        for (const auto& way : ways) {
            SCOPED_TRACE(fmt::format("{} ({})", way.name, error));
            auto home = folder.path() / fmt::format("{}-{}", way.name, error);
            fs::create_directories(home);
            auto file = home / "config.json";
            if (way.expected)
                write_file(file, *way.expected);
            set_rename_flags_refused(way.without_exchange);
            set_fill_fault([error](const fs::path&, FillStep step) {
                return step == FillStep::renamed ? std::optional(error) : std::nullopt;
            });

            auto replaced = replace_unchanged(file, way.expected, way.replacement);
            set_fill_fault({});

            QUV_ASSERT_ERROR(replaced, no_room_text(home, *no_room(error)));
            EXPECT_EQ(fs::exists(file), way.expected.has_value());
            if (way.expected) {
                EXPECT_EQ(read_file(file), *way.expected);
            }
            EXPECT_TRUE(leftovers(home, file).empty());
        }
    }
}

// A file that did not exist takes the owner and group of the folder it is
// made in: one that a run under sudo makes in the user's folder is the
// user's, still readable and writable by the user alone. A user whose folder
// is theirs gets the file as before.
TEST_F(ReplaceUnchanged, ANewFileTakesTheOwnerAndGroupOfItsFolder)
{
    bool superuser = ::geteuid() == 0;
    for (bool with_exchange : { true, false }) {
        SCOPED_TRACE(with_exchange ? "with exchange" : "without exchange");
        set_rename_flags_refused(!with_exchange);
        auto home = folder.path() / (with_exchange ? "home" : "home-plain");
        fs::create_directories(home);
        if (superuser) {
            ASSERT_EQ(::chown(home.c_str(), nobody, unknown_group), 0);
        }
        auto created = home / "settings.json";

        QUV_ASSERT_OK_AND_ASSIGN(auto replaced, replace_unchanged(created, std::nullopt, "{}"));

        EXPECT_EQ(replaced, Replaced::yes);
        auto status = status_of(created);
        EXPECT_EQ(status.st_uid, superuser ? nobody : ::geteuid());
        EXPECT_EQ(status.st_gid, superuser ? unknown_group : status_of(home).st_gid);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }
}

// The edit started from other bytes, or from a missing file, than what
// stands there: nothing is touched.
TEST_F(ReplaceUnchanged, AFileThatDiffersFromWhatTheEditReadIsLeftAlone)
{
    struct Case {
        const char* name;
        std::optional<std::string> present;
        std::optional<std::string> expected;
        std::optional<std::string> replacement;
    };
    const Case cases[] = {
        { "other bytes", "theirs", "mine", "new" },
        { "a longer file", "mine and more", "mine", "new" },
        { "appeared", "theirs", std::nullopt, "new" },
        { "gone", std::nullopt, "mine", "new" },
        { "other bytes, deleting", "theirs", "mine", std::nullopt },
    };
    for (bool with_exchange : { true, false }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (with_exchange ? "" : " without exchange"));
            set_rename_flags_refused(!with_exchange);
            fs::remove(target);
            if (c.present)
                write_file(target, *c.present);

            QUV_ASSERT_OK_AND_ASSIGN(auto replaced, replace_unchanged(target, c.expected, c.replacement));

            EXPECT_EQ(replaced, Replaced::target_changed);
            EXPECT_EQ(fs::exists(target), c.present.has_value());
            if (c.present) {
                EXPECT_EQ(read_file(target), *c.present);
            }
            EXPECT_TRUE(leftovers(folder.path(), target).empty());
        }
    }
}

// No file stood at the target when the edit read it, and the owner creates
// one before the new file lands: the owner's file stays, and the new one is
// not put in its place.
TEST_F(ReplaceUnchanged, AFileTheOwnerCreatesBeforeTheNewOneLandsIsKept)
{
    for (bool with_exchange : { true, false }) {
        SCOPED_TRACE(with_exchange ? "with exchange" : "without exchange");
        fs::remove(target);
        set_rename_flags_refused(!with_exchange);
        set_replace_seams({ .at_step = [&](ReplaceStep step) {
            if (step == ReplaceStep::before_swap)
                write_as_owner(target, "theirs");
        } });

        QUV_ASSERT_OK_AND_ASSIGN(auto replaced, replace_unchanged(target, std::nullopt, "ours"));

        EXPECT_EQ(replaced, Replaced::target_changed);
        EXPECT_EQ(read_file(target), "theirs");
        EXPECT_TRUE(leftovers(folder.path(), target).empty());
    }
}

// The owner writes the file at the worst moments of a replacement: its last
// write is what stays, and no replacement answers yes over it.
TEST_F(ReplaceUnchanged, TheOwnersWriteDuringTheReplacementIsKept)
{
    using Step = ReplaceStep;
    struct Case {
        const char* name;
        bool deleting;
        std::vector<Step> writes;
        Replaced answer;
    };
    const Case cases[] = {
        { "between the examination and the swap", false, { Step::before_swap }, Replaced::target_changed },
        { "again between the swap and the swap back", false, { Step::before_swap, Step::before_swap_back },
            Replaced::target_changed },
        { "again between every two swaps back", false,
            { Step::before_swap, Step::before_swap_back, Step::before_swap_back, Step::before_swap_back },
            Replaced::target_changed },
        // Landing after ours, the owner's write replaces ours, as its later
        // writes do: the file we replaced was the one we read.
        { "after the swap", false, { Step::after_swap }, Replaced::yes },
        { "before a deletion", true, { Step::before_swap }, Replaced::target_changed },
        { "again before a deletion is undone", true, { Step::before_swap, Step::before_swap_back },
            Replaced::target_changed },
    };
    // A deletion moves the file aside on every file system: with the flag,
    // or by a hard link where the flags are refused, whose two names a file
    // system may number apart.
    std::vector<std::pair<const Case*, RenameWay>> runs;
    for (const auto& c : cases) {
        runs.emplace_back(&c, RenameWay::flags_given);
        if (c.deleting) {
            runs.emplace_back(&c, RenameWay::flags_refused);
            runs.emplace_back(&c, RenameWay::names_numbered_apart);
        }
    }
    for (const auto& [each, way] : runs) {
        const auto& c = *each;
        SCOPED_TRACE(::testing::Message() << c.name << ", " << quv::testing::way_name(way));
        PlayedWay::play(way);
        write_file(target, "read");
        fs::permissions(target, fs::perms(0644));
        std::size_t next = 0;
        std::string last = "read";
        set_replace_seams({ .at_step = [&](Step step) {
            if (next < c.writes.size() && c.writes[next] == step) {
                last = "owner's write " + std::to_string(++next);
                write_as_owner(target, last);
            }
        } });

        auto replaced = replace_unchanged(
            target, "read", c.deleting ? std::nullopt : std::optional<std::string>("ours"));

        ASSERT_TRUE(replaced.has_value()) << replaced.error();
        EXPECT_EQ(*replaced, c.answer);
        // Without the flags, where the file keeps one number, the move aside
        // finds the owner's write under the old name and leaves it there:
        // the deletion ends at once, with no swap back to write before.
        bool ends_at_once = way == RenameWay::flags_refused;
        EXPECT_EQ(next, ends_at_once ? std::min<std::size_t>(c.writes.size(), 1) : c.writes.size());
        EXPECT_EQ(read_file(target), last);
        EXPECT_TRUE(leftovers(folder.path(), target).empty());
    }
}

// The owner writes a new file with the same bytes and a mode of its own: the
// file that came out is not the one examined, whose mode the new file took.
TEST_F(ReplaceUnchanged, ANewFileWithTheSameBytesIsAnotherFile)
{
    write_file(target, "read");
    fs::permissions(target, fs::perms(0644));
    set_replace_seams({ .at_step = [&](ReplaceStep step) {
        if (step == ReplaceStep::before_swap) {
            write_as_owner(target, "read");
            fs::permissions(target, fs::perms(0600));
        }
    } });

    QUV_ASSERT_OK_AND_ASSIGN(auto replaced, replace_unchanged(target, "read", "ours"));

    EXPECT_EQ(replaced, Replaced::target_changed);
    EXPECT_EQ(read_file(target), "read");
    EXPECT_EQ(status_of(target).st_mode & 0777, 0600u);
}

// An owner that writes between every two swaps back: the replacement gives
// up, and the newest write, which it cannot put back in place, is kept.
TEST_F(ReplaceUnchanged, AnOwnerThatNeverStopsWritingKeepsItsLatestWrite)
{
    write_file(target, "read");
    int writes = 0;
    set_replace_seams(
        { .at_step = [&](ReplaceStep) { write_as_owner(target, "write " + std::to_string(++writes)); } });

    auto replaced = replace_unchanged(target, "read", "ours");

    ASSERT_FALSE(replaced.has_value());
    auto kept = leftovers(folder.path(), target);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read_file(folder.path() / kept[0]), "write " + std::to_string(writes));
    EXPECT_EQ(replaced.error(),
        target.string() + " düzenlenirken sürekli değişti. Son hâli " + (folder.path() / kept[0]).string()
            + " dosyasında duruyor.");
}

TEST_F(ReplaceUnchanged, RefusesATargetThatIsALink)
{
    write_file(folder.path() / "real.json", "keep");
    quv::testing::make_user_link(folder.path() / "real.json", target);
    QUV_ASSERT_ERROR(replace_unchanged(target, "keep", "x"), "Sembolik bağlantı içeren hedefe yazılamaz.");
    EXPECT_EQ(read_file(folder.path() / "real.json"), "keep");
    EXPECT_TRUE(fs::is_symlink(target));
}

} // namespace
} // namespace quv::core
