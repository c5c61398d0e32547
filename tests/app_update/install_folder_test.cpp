/*
 * Installs small tar archives over a prepared application folder and checks what the installed
 * path and its parent hold afterwards. The work happens in the parent: a lock file guards it, the
 * archive is unpacked into a staging folder there, and that folder is exchanged with the installed
 * one. The parent's listing therefore shows whether anything stayed behind. The sweep for
 * leftovers handles the same names after an interrupted install, and leaves them alone while the
 * lock is held. Faults are set through switches in core, or by killing a forked child at a chosen
 * step.
 */
#include "app_update/updater/install_folder.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/files/flagged_rename.h"
#include "core/files/temporary_file.h"
#include "core/support/files.h"
#include "fakes/archive/sparse_tar.h"
#include "fakes/archive/tar_builder.h"
#include "support/temp_folder.h"

namespace quv::app_update {
namespace {

using fakes::TarBuilder;

class InstallFolderTest : public ::testing::Test {
protected:
    // The file old-only is in no release archive, so its presence afterwards tells an untouched
    // folder, and its absence tells a folder replaced as a whole from one merely written over.
    void SetUp() override
    {
        std::filesystem::create_directories(installed());
        write(installed() / "quv-skills", "old");
        write(installed() / ".quv-app", "");
        write(installed() / "old-only", "");
    }

    std::filesystem::path installed() const { return folder.path() / "QUV-skills"; }

    static void write(const std::filesystem::path& file, std::string_view text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    static std::string read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // What the folder beside the installed one holds.
    std::vector<std::string> beside() const { return testing::names_in(folder.path()); }

    // A release archive holding `top`/quv-skills and `top`/.quv-app.
    static TarBuilder release(std::string top = "QUV-skills")
    {
        TarBuilder tar;
        tar.folder(top + "/").file(top + "/quv-skills", "new", 0755).file(top + "/.quv-app", "");
        return tar;
    }

    testing::TempFolder folder;
};

TEST_F(InstallFolderTest, replaces_the_folder_as_a_whole)
{
    // The top folder carries a version in its name, unlike the installed folder. Its contents must
    // still end up under the installed path, so the archive's own top name is not kept.
    auto archive = release("QUV-skills-0.9.0")
                       .folder("QUV-skills-0.9.0/lib/")
                       .file("QUV-skills-0.9.0/lib/data", "d")
                       .build();
    auto installed_result = install_folder(installed(), archive);
    ASSERT_TRUE(installed_result) << installed_result.error();
    EXPECT_EQ(read(installed() / "quv-skills"), "new");
    EXPECT_EQ(read(installed() / "lib" / "data"), "d");
    EXPECT_FALSE(std::filesystem::exists(installed() / "old-only"));
    // Only the owner's execute bit is compared, since the umask may clear others of the 0755 in
    // the archive.
    EXPECT_EQ(std::filesystem::status(installed() / "quv-skills").permissions()
            & std::filesystem::perms::owner_exec,
        std::filesystem::perms::owner_exec);
    // Neither the staging folder nor the lock stays beside the new folder.
    EXPECT_EQ(beside(), (std::vector<std::string> { "QUV-skills" }));
}

TEST_F(InstallFolderTest, refusals_change_nothing)
{
    struct Row {
        std::string name;
        std::string archive;
        std::string error;
    };
    // Rows that extend release() put the bad entry after a complete, valid application, so the
    // entry is the only ground for refusal and anything unpacked before it has to be cleared away.
    // The last two rows reach the size rules: one declares 4096 bytes but stores two blocks of
    // 512, the other declares 100 bytes and places a block at offset 2^32.
    const Row rows[] = {
        { "a symbolic link", release().symlink("QUV-skills/link", "/etc/passwd").build(),
            "the update archive was refused: QUV-skills/link is a link" },
        { "a hard link", release().hardlink("QUV-skills/hard", "QUV-skills/quv-skills").build(),
            "the update archive was refused: QUV-skills/hard is a link" },
        { "a parent step", release().file("QUV-skills/../escape", "x").build(),
            "the update archive was refused: unsafe path QUV-skills/../escape" },
        { "an absolute path", release().file("/tmp/escape", "x").build(),
            "the update archive was refused: unsafe path /tmp/escape" },
        { "a device or pipe", release().fifo("QUV-skills/pipe").build(),
            "the update archive was refused: QUV-skills/pipe is neither a file nor a folder" },
        { "two top folders", release().file("Other/file", "x").build(),
            "the update archive was refused: more than one top folder" },
        { "a file at the top", TarBuilder().file("quv-skills", "x").build(),
            "the update archive was refused: a file at the top" },
        { "no marker", TarBuilder().file("QUV-skills/quv-skills", "x", 0755).build(),
            "the update archive was refused: its folder holds no .quv-app" },
        { "no executable", TarBuilder().file("QUV-skills/.quv-app", "").build(),
            "the update archive was refused: its folder holds no quv-skills" },
        { "not an archive", "plain bytes", "the update archive was refused: " },
        // Holes and blocks placed at will would let a small signed archive
        // leave a file of any size.
        { "a sparse file",
            fakes::gnu_sparse_tar(
                "QUV-skills/holes", 4096, { { 0, 512 }, { 2048, 512 } }, std::string(1024, 'x')),
            "the update archive was refused: QUV-skills/holes is a sparse file" },
        { "a block past the declared size",
            fakes::gnu_sparse_tar("QUV-skills/big", 100, { { 1ULL << 32, 512 } }, std::string(512, 'x')),
            "the update archive was refused: QUV-skills/big holds data past its size" },
    };
    // The installed folder is not reset between rows, so a refusal that changed it would also fail
    // the rows after it.
    for (const auto& row : rows) {
        auto result = install_folder(installed(), row.archive);
        ASSERT_FALSE(result) << row.name;
        EXPECT_TRUE(result.error().starts_with(row.error)) << row.name << ": " << result.error();
        EXPECT_EQ(read(installed() / "quv-skills"), "old") << row.name;
        EXPECT_TRUE(std::filesystem::exists(installed() / "old-only")) << row.name;
        EXPECT_EQ(beside(), (std::vector<std::string> { "QUV-skills" })) << row.name;
    }
    // The absolute path must not have been followed outside the test folder either.
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape"));
}

TEST_F(InstallFolderTest, a_second_install_at_once_is_refused)
{
    // Takes the same lock file that an install uses, beside the installed folder and not inside
    // it, where the exchange would carry it away.
    int fd = ::open((folder.path() / ".quv-update.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // flock locks belong to the open file, so a second open in this process
    // conflicts as another process would.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The lock is released before the result is tested, because a failing ASSERT returns at once
    // and would leave the descriptor open.
    auto result = install_folder(installed(), release().build());
    ::close(fd);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Another update is being installed.");
    EXPECT_EQ(read(installed() / "quv-skills"), "old");
}

TEST_F(InstallFolderTest, leftovers_of_an_interrupted_install_go)
{
    std::filesystem::create_directories(folder.path() / ".quv-update-abc123" / "QUV-skills");
    // Shares the prefix of the staging folders but is a plain file. The sweep removes only folders
    // by that prefix, so this one is expected to stay.
    write(folder.path() / ".quv-update-file", "");
    // The lock file an older install left goes too.
    write(folder.path() / ".quv-update.lock", "");
    remove_install_leftovers(installed());
    EXPECT_EQ(beside(), (std::vector<std::string> { ".quv-update-file", "QUV-skills" }));
}

// Same leftovers as above, but with the lock held: a held lock means the staging folder is in use,
// so neither it nor the lock file may go.
TEST_F(InstallFolderTest, the_staging_folder_of_a_running_install_stays)
{
    std::filesystem::create_directories(folder.path() / ".quv-update-abc123" / "QUV-skills");
    int fd = ::open((folder.path() / ".quv-update.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    remove_install_leftovers(installed());
    ::close(fd);
    EXPECT_EQ(
        beside(), (std::vector<std::string> { ".quv-update-abc123", ".quv-update.lock", "QUV-skills" }));
}

// Where the file system cannot exchange the two folders (NFS, FUSE), the
// install is refused in words that say why and what to do, and nothing
// changes: the old application stays whole, nothing stays beside it.
TEST_F(InstallFolderTest, a_file_system_without_the_exchange_changes_nothing)
{
    // The switch lasts beyond this test, so it is turned back off right after the call, before any
    // ASSERT can leave the function.
    core::set_rename_flags_refused(true);
    auto result = install_folder(installed(), release().build());
    core::set_rename_flags_refused(false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), cannot_exchange_text);
    EXPECT_EQ(read(installed() / "quv-skills"), "old");
    EXPECT_TRUE(std::filesystem::exists(installed() / "old-only"));
    EXPECT_EQ(beside(), (std::vector<std::string> { "QUV-skills" }));
}

// A kill on either side of the exchange leaves one whole application at the
// installed path, the old or the new, and the other in a staging folder,
// which the next start removes.
TEST_F(InstallFolderTest, a_kill_at_any_step_leaves_a_whole_application)
{
    // The order matters: the kill before the exchange leaves the old application in place, so the
    // second pass starts from the same state as the first.
    for (bool exchanged : { false, true }) {
        SCOPED_TRACE(exchanged ? "killed right after the exchange" : "killed right before the exchange");
        auto archive = release().build();
        // The fault is set in the child alone, so the parent keeps working file operations for its
        // own clean-up and checks.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto target = installed();
            // The hook sees each step before it is carried out. An empty return lets the step go
            // ahead; at the rename, from is the staged folder.
            core::set_fill_fault(
                [=](const std::filesystem::path& from, core::FillStep step) -> std::optional<int> {
                    if (step != core::FillStep::renamed)
                        return std::nullopt;
                    // To stand just after the exchange, the hook performs the exchange itself and
                    // then exits. _exit runs no destructors, so staging folder and lock file stay
                    // behind as after a real kill.
                    if (exchanged)
                        ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
                    ::_exit(0);
                });
            (void)install_folder(target, archive);
            ::_exit(3);
        }
        // Exit status 0 means the hook ended the child at the rename; 3 means the install returned
        // without being stopped there, and the pass would prove nothing.
        int wait_status = 0;
        ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
        ASSERT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) << "the install was not killed";

        EXPECT_EQ(read(installed() / "quv-skills"), exchanged ? "new" : "old");
        EXPECT_TRUE(std::filesystem::exists(installed() / ".quv-app"));
        // The child's flock ended with its process, so the sweep finds the lock file free and may
        // remove everything.
        remove_install_leftovers(installed());
        EXPECT_EQ(beside(), (std::vector<std::string> { "QUV-skills" }));
    }
}

TEST_F(InstallFolderTest, an_unknown_installed_folder_is_refused)
{
    // An empty path has no parent to stage in, and a relative one would depend on the working
    // directory.
    EXPECT_FALSE(install_folder("", release().build()));
    EXPECT_FALSE(install_folder("relative/QUV-skills", release().build()));
}

} // namespace
} // namespace quv::app_update
