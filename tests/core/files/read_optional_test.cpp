#include "core/files/read_optional.h"

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::TempFolder;

TEST(ReadOptional, answers_none_for_a_missing_file_or_folder)
{
    TempFolder folder;
    QUV_ASSERT_OK_AND_ASSIGN(auto missing, read_optional(folder.path() / "missing.json"));
    EXPECT_FALSE(missing.has_value());
    QUV_ASSERT_OK_AND_ASSIGN(auto deeper, read_optional(folder.path() / "no/such/file"));
    EXPECT_FALSE(deeper.has_value());
}

TEST(ReadOptional, reads_bytes_unchecked)
{
    TempFolder folder;
    std::string bytes("\xff\x00x", 3);
    quv::testing::write_file(folder.path() / "f", bytes);
    QUV_ASSERT_OK_AND_ASSIGN(auto read, read_optional(folder.path() / "f"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, bytes);
}

TEST(ReadOptional, reports_a_folder_with_the_system_text)
{
    TempFolder folder;
    QUV_ASSERT_ERROR(read_optional(folder.path()), "Is a directory (os error 21)");
}

TEST(ReadOptional, reports_an_unreadable_file)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    TempFolder folder;
    quv::testing::write_file(folder.path() / "secret", "x");
    std::filesystem::permissions(folder.path() / "secret", std::filesystem::perms::none);
    QUV_ASSERT_ERROR(read_optional(folder.path() / "secret"), "Permission denied (os error 13)");
}

} // namespace
} // namespace quv::core
