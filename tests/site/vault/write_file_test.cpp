/*
 * Checks write_file() in a real temporary folder: the bytes, mode and owner at the target, and
 * what is left after a failure. The content goes through a sibling file with the extension tmp,
 * session.tmp for session.bin, and several tests plant something under that name first. Results
 * are read back from the disk.
 */
#include "site/vault/write_file.h"
#include "core/support/owners.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace quv::site::vault {
namespace {

std::string read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Keeps the permission bits and drops the file type that st_mode also carries. If stat fails, the
// failure is recorded and the zeroed struct gives 0.
unsigned mode_of(const std::filesystem::path& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

class WriteFile : public ::testing::Test {
protected:
    quv::testing::TempFolder m_folder;
};

TEST_F(WriteFile, needs_a_parent_folder)
{
    // A bare file name has an empty parent path and is refused, not written to the working folder.
    QUV_ASSERT_ERROR(write_file("session.bin", "x"), "no parent directory");
}

TEST_F(WriteFile, creates_missing_folders_and_a_private_file)
{
    auto target = m_folder.path() / "a" / "b" / "session.bin";
    // The explicit length keeps the zero byte and what follows; from the literal alone the string
    // would end after K1.
    QUV_ASSERT_OK(write_file(target, std::string("K1\0rest", 7)));
    EXPECT_EQ(read_bytes(target), std::string("K1\0rest", 7));
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "a" / "b" / "session.tmp"));
}

// Under sudo the folders made for a sealed file, and the file, are the
// user's whose folder holds them: the user's next run can still read them.
TEST_F(WriteFile, what_it_makes_takes_the_owner_of_the_folder_it_is_made_in)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser hands a file to another user";
    ASSERT_EQ(::chown(m_folder.path().c_str(), quv::testing::nobody, quv::testing::unknown_group), 0);
    // The state folder does not exist yet, so this one write makes both a folder and a file to
    // check.
    auto target = m_folder.path() / "state" / "session.bin";
    QUV_ASSERT_OK(write_file(target, "sealed"));
    for (const auto& made : { target.parent_path(), target }) {
        SCOPED_TRACE(made);
        auto status = quv::testing::status_of(made);
        EXPECT_EQ(status.st_uid, quv::testing::nobody);
        EXPECT_EQ(status.st_gid, quv::testing::unknown_group);
    }
}

TEST_F(WriteFile, replaces_the_old_content_whole)
{
    auto target = m_folder.path() / "install.bin";
    QUV_ASSERT_OK(write_file(target, "a much longer first content"));
    // Shorter than the first on purpose: writing over it without truncating would leave "shorth
    // longer first content".
    QUV_ASSERT_OK(write_file(target, "short"));
    EXPECT_EQ(read_bytes(target), "short");
}

TEST_F(WriteFile, reuses_a_leftover_temporary_file_and_makes_it_private)
{
    auto target = m_folder.path() / "session.bin";
    auto leftover = m_folder.path() / "session.tmp";
    {
        std::ofstream(leftover) << "stale content from a failed write";
    }
    // A mode given when opening applies to newly created files, so a leftover readable by others
    // stays so unless its mode is set explicitly.
    std::filesystem::permissions(leftover, std::filesystem::perms(0644));
    QUV_ASSERT_OK(write_file(target, "new"));
    EXPECT_EQ(read_bytes(target), "new");
    EXPECT_EQ(mode_of(target), 0600u);
}

TEST_F(WriteFile, refuses_a_link_in_place_of_the_temporary_file)
{
    auto target = m_folder.path() / "session.bin";
    auto elsewhere = m_folder.path() / "elsewhere";
    // The link points at nothing, so following it would create the file that the check below looks
    // for.
    std::filesystem::create_symlink(elsewhere, m_folder.path() / "session.tmp");
    auto written = write_file(target, "secret");
    ASSERT_FALSE(written.has_value());
    // ELOOP is what open() reports for a symbolic link when told not to follow one.
    EXPECT_EQ(written.error(), std::generic_category().message(ELOOP));
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(WriteFile, reports_the_system_text)
{
    auto blocker = m_folder.path() / "file";
    {
        std::ofstream(blocker) << "x";
    }
    // The parent is a regular file, so nothing can be made beneath it; 20 is ENOTDIR on Linux.
    QUV_ASSERT_ERROR(write_file(blocker / "session.bin", "x"), "Not a directory (os error 20)");
}

} // namespace
} // namespace quv::site::vault
