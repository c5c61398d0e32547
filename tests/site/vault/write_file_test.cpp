#include "site/vault/write_file.h"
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
    QUV_ASSERT_ERROR(write_file("session.bin", "x"), "no parent directory");
}

TEST_F(WriteFile, creates_missing_folders_and_a_private_file)
{
    auto target = m_folder.path() / "a" / "b" / "session.bin";
    QUV_ASSERT_OK(write_file(target, std::string("K1\0rest", 7)));
    EXPECT_EQ(read_bytes(target), std::string("K1\0rest", 7));
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "a" / "b" / "session.tmp"));
}

TEST_F(WriteFile, replaces_the_old_content_whole)
{
    auto target = m_folder.path() / "install.bin";
    QUV_ASSERT_OK(write_file(target, "a much longer first content"));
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
    std::filesystem::permissions(leftover, std::filesystem::perms(0644));
    QUV_ASSERT_OK(write_file(target, "new"));
    EXPECT_EQ(read_bytes(target), "new");
    EXPECT_EQ(mode_of(target), 0600u);
}

TEST_F(WriteFile, refuses_a_link_in_place_of_the_temporary_file)
{
    auto target = m_folder.path() / "session.bin";
    auto elsewhere = m_folder.path() / "elsewhere";
    std::filesystem::create_symlink(elsewhere, m_folder.path() / "session.tmp");
    auto written = write_file(target, "secret");
    ASSERT_FALSE(written.has_value());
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
    auto written = write_file(blocker / "session.bin", "x");
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), std::generic_category().message(ENOTDIR));
}

} // namespace
} // namespace quv::site::vault
