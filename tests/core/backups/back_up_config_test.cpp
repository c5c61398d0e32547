/*
 * Checks back_up_config, which copies a config's bytes into "backups" below a state folder, under
 * a name made of the time, the agent and the original file name. The tests cover the exact bytes
 * and access modes, the removal of an old copy, and failure when the folder is a link or cannot be
 * made. They pass a fixed time, so the expected names do not depend on the clock.
 */
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/backups/back_up_config.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::core {
namespace {

using namespace std::chrono;

// Midnight UTC, hence the prefix "20260531-000000" in the expected name.
const util::time::TimePoint now = sys_days(year_month_day(year(2026), month(5), day(31)));

Agent codex()
{
    Agent agent;
    agent.id = "codex";
    agent.config = "/home/u/.codex/config.toml";
    return agent;
}

// Drops the file type bits. The struct starts zeroed, so a failed stat gives 0, which matches none
// of the expected modes.
unsigned mode_of(const std::filesystem::path& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(BackUpConfig, KeepsTheBytesForTheOwnerAlone)
{
    quv::testing::TempFolder state;
    // The length 19 is given because the text contains a NUL, where a plain C string would end.
    std::string bytes("model = \"o3\"\r\n\0tail", 19);
    QUV_ASSERT_OK_AND_ASSIGN(auto path, back_up_config(state.path(), codex(), bytes, now));
    EXPECT_EQ(path.parent_path(), state.path() / "backups");
    EXPECT_TRUE(path.filename().string().starts_with("20260531-000000-codex-"));
    EXPECT_TRUE(path.filename().string().ends_with("-config.toml"));
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), bytes);
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(path.parent_path()), 0700u);
}

TEST(BackUpConfig, PrunesAfterTheCopy)
{
    quv::testing::TempFolder state;
    auto backups = state.path() / "backups";
    std::filesystem::create_directories(backups);
    // Only the name says 2020; the file itself is created just now.
    auto stale = backups / "20200101-000000-codex-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-config.toml";
    std::ofstream(stale) << "old";
    QUV_ASSERT_OK(back_up_config(state.path(), codex(), "new", now));
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST(BackUpConfig, RefusesALinkedBackupsFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "links owned by the superuser are trusted";
    quv::testing::TempFolder state;
    quv::testing::TempFolder elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), state.path() / "backups");
    EXPECT_FALSE(back_up_config(state.path(), codex(), "x", now).has_value());
    // Failing is not enough: nothing may have been written through the link either.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

} // namespace
} // namespace quv::core

namespace quv::core {
namespace {

TEST(BackUpConfig, FailsWhenTheFolderCannotBeMade)
{
    quv::testing::TempFolder state;
    // A regular file with the folder's name keeps the folder from being made.
    std::ofstream(state.path() / "backups") << "a file in the way";
    auto result = back_up_config(state.path(), codex(), "x", now);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Not a directory (os error 20)");
}

} // namespace
} // namespace quv::core
