/*
 * Runs write_atomic and remove_leftover_temporaries against real files and checks both the result
 * and what is left on disk. Each case works in its own TempFolder, so files do not carry over from
 * one test to the next. The write tests look at the target's content, mode and links, and several
 * also scan its folder for temporaries. The fault set through set_fill_fault outlives the call it
 * is meant for, so it has to be cleared after use.
 */
#include "core/files/write_atomic.h"

#include <cerrno>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/files/full_disk.h"
#include "core/support/files.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::read_file;
using quv::testing::TempFolder;
using quv::testing::write_file;

// Looks at direct entries only and matches just the ".tmp" prefix, which is broader than the
// naming the cleanup test expects to be removed. The folder must exist, since directory_iterator
// throws otherwise.
bool has_temporary_file(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".tmp"))
            return true;
    }
    return false;
}

TEST(WriteAtomic, creates_the_folder_chain_and_the_file)
{
    TempFolder folder;
    auto target = folder.path() / "a/b/c/state.json";
    QUV_ASSERT_OK(write_atomic(target, "{}"));
    EXPECT_EQ(read_file(target), "{}");
    EXPECT_FALSE(has_temporary_file(target.parent_path()));
}

TEST(WriteAtomic, replaces_a_file_with_an_owner_only_new_file)
{
    TempFolder folder;
    auto target = folder.path() / "config.json";
    // The old text is longer than "new", so overwriting in place without truncating would leave a
    // visible tail.
    write_file(target, "old content that is longer");
    std::filesystem::permissions(target, std::filesystem::perms(0644));
    // The second name keeps the old file reachable after the replacement. If the write went into
    // the existing file, this name would read "new" too.
    std::filesystem::create_hard_link(target, folder.path() / "hard-link");

    QUV_ASSERT_OK(write_atomic(target, "new"));

    EXPECT_EQ(read_file(target), "new");
    struct stat status { };
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask drops the file type bits. The target started at 0644, so 0600 shows that the old
    // mode is not carried over.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(read_file(folder.path() / "hard-link"), "old content that is longer");
}

TEST(WriteAtomic, stores_bytes_unchanged)
{
    TempFolder folder;
    // The explicit length is needed because the literal begins with a zero byte and would
    // otherwise give an empty string.
    std::string bytes("\x00\xff\r\n", 4);
    QUV_ASSERT_OK(write_atomic(folder.path() / "raw", bytes));
    EXPECT_EQ(read_file(folder.path() / "raw"), bytes);
}

// A target that is a link is refused whoever owns it: writing would replace
// the link with a file and leave the file it points to stale.
TEST(WriteAtomic, refuses_a_target_that_is_a_link)
{
    struct Case {
        const char* owner;
        void (*make)(const std::filesystem::path&, const std::filesystem::path&);
    };
    const Case cases[] = {
        { "user", quv::testing::make_user_link },
        { "process owner, the superuser when the tests run as root",
            [](const auto& target, const auto& link) { std::filesystem::create_symlink(target, link); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        TempFolder folder;
        write_file(folder.path() / "real.json", "keep");
        c.make(folder.path() / "real.json", folder.path() / "link.json");
        QUV_ASSERT_ERROR(
            write_atomic(folder.path() / "link.json", "x"), "Sembolik bağlantı içeren hedefe yazılamaz.");
        EXPECT_EQ(read_file(folder.path() / "real.json"), "keep");
        EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.json"));
    }
}

TEST(WriteAtomic, refuses_a_target_without_a_parent)
{
    QUV_ASSERT_ERROR(write_atomic("", "x"), "Geçersiz hedef.");
    // The parent_path of "/" is "/" itself, not empty, so this case differs from the one above.
    QUV_ASSERT_ERROR(write_atomic("/", "x"), "Geçersiz hedef.");
}

TEST(WriteAtomic, a_failed_rename_leaves_no_temporary_file)
{
    TempFolder folder;
    // A file cannot be renamed over a directory, so the write gets as far as its last step and
    // fails there, with the temporary already made.
    std::filesystem::create_directories(folder.path() / "target/inside");
    auto result = write_atomic(folder.path() / "target", "x");
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("failed to persist temporary file: ")) << result.error();
    EXPECT_FALSE(has_temporary_file(folder.path()));
}

// A quota may charge a rename: no room there is told as the folder's full
// disk or used-up quota, as at the write, and the target stays as it was.
TEST(WriteAtomic, a_rename_that_finds_no_room_tells_so)
{
    TempFolder folder;
    auto target = folder.path() / "state.json";
    write_file(target, "old");
    for (int error : { ENOSPC, EDQUOT }) {
        set_fill_fault([error](const std::filesystem::path&, FillStep step) {
            return step == FillStep::renamed ? std::optional(error) : std::nullopt;
        });
        auto result = write_atomic(target, "new");
        // Cleared before the assertions, so that one which ends the test early cannot leave the
        // fault active for later tests.
        set_fill_fault({});
        QUV_ASSERT_ERROR(result, no_room_text(folder.path(), *no_room(error)));
        EXPECT_EQ(read_file(target), "old");
        EXPECT_FALSE(has_temporary_file(folder.path()));
    }
}

TEST(WriteAtomic, reports_a_folder_that_cannot_be_created)
{
    TempFolder folder;
    // A regular file stands where the parent folder would have to be.
    write_file(folder.path() / "file", "x");
    QUV_ASSERT_ERROR(write_atomic(folder.path() / "file/child.json", "x"), "Not a directory (os error 20)");
}

TEST(WriteAtomic, leftover_temporaries_go_from_the_folder_itself_and_nowhere_else)
{
    TempFolder folder;
    const auto& root = folder.path();
    // A write cut off by a kill.
    write_file(root / ".tmpAb12Cd", "cut");
    // Not of this program's naming, or below the folder: a file of the user's
    // that happens to follow the naming lives in a subfolder (a switched-off
    // skill's), and the caller names the folders of its own writes.
    const std::vector<std::filesystem::path> kept { root / "state.json", root / ".tmpAb12C",
        root / ".tmpAb12Cde", root / ".tmpAb-2Cd", root / "tmpAb12Cd", root / ".tmp",
        root / "disabled/my-skill/.tmpconfig", root / "backups/.tmpZZZZZZ" };
    // Six letters or digits after ".tmp" make a match, as in ".tmpAb12Cd". "Ab12C" has five,
    // "Ab12Cde" seven and "Ab-2Cd" a dash. "config" and "ZZZZZZ" would fit, and only their
    // subfolders keep them.
    for (const auto& path : kept)
        write_file(path, "keep");
    write_file(root / "elsewhere", "keep");
    // "Linked" also has six letters, so the name matches and only being a link spares this entry.
    std::filesystem::create_symlink(root / "elsewhere", root / ".tmpLinked");

    remove_leftover_temporaries(root);

    EXPECT_FALSE(std::filesystem::exists(root / ".tmpAb12Cd"));
    for (const auto& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::is_symlink(root / ".tmpLinked"));
    EXPECT_EQ(read_file(root / "elsewhere"), "keep");
}

TEST(WriteAtomic, removing_leftovers_of_a_missing_folder_does_nothing)
{
    TempFolder folder;
    remove_leftover_temporaries(folder.path() / "missing");
    // An empty parent shows that the missing folder was not created along the way.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
} // namespace quv::core
