/*
 * Checks prune_cache() on folders of sparse files with chosen ages. The .json copies go oldest
 * first until their total is below 48 MiB, while other files neither count nor get deleted.
 */
#include "source/cache/prune_cache.h"

#include <fstream>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quv::source {
namespace {

namespace fs = std::filesystem;
constexpr std::uintmax_t mib = 1024 * 1024;

// A sparse file of `length` bytes, last changed `minutes_old` minutes ago.
void make_file(const fs::path& path, std::uintmax_t length, int minutes_old)
{
    // resize_file needs an existing file, so an empty one is made first. The time is set last
    // because resizing changes it.
    std::ofstream(path).close();
    fs::resize_file(path, length);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes_old));
}

std::uintmax_t copies_total(const fs::path& folder)
{
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".json")
            total += entry.file_size();
    return total;
}

TEST(PruneCache, DeletesOldestCopiesUntilUnderTheLimitAndSparesTemporaryFiles)
{
    testing::TempFolder temp;
    // 49 copies of 1 MiB, copy 0 the oldest.
    for (int index = 0; index < 49; ++index)
        make_file(temp.path() / fmt::format("{:02}.json", index), mib, 100 - index);
    // Both files are older than the copies and hold 62 MiB together, so counting them or judging
    // by age alone would change the result.
    make_file(temp.path() / ".tmpAbC123", 2 * mib, 1000);
    make_file(temp.path() / "notes.txt", 60 * mib, 1000);

    prune_cache(temp.path());

    // 49 MiB without 00 is 48, which is not yet below the limit; without 01 it is 47, and the
    // deleting stops.
    EXPECT_EQ(copies_total(temp.path()), 47 * mib);
    EXPECT_FALSE(fs::exists(temp.path() / "00.json"));
    EXPECT_FALSE(fs::exists(temp.path() / "01.json"));
    EXPECT_TRUE(fs::exists(temp.path() / "02.json"));
    EXPECT_TRUE(fs::exists(temp.path() / ".tmpAbC123"));
    EXPECT_TRUE(fs::exists(temp.path() / "notes.txt"));
}

TEST(PruneCache, LeavesASmallFolderAlone)
{
    testing::TempFolder temp;
    make_file(temp.path() / "a.json", 47 * mib, 10);
    // Brings the total to one byte below the limit.
    make_file(temp.path() / "b.json", mib - 1, 5);
    prune_cache(temp.path());
    EXPECT_EQ(copies_total(temp.path()), 48 * mib - 1);
}

TEST(PruneCache, SkipsSymbolicLinksAndAMissingFolder)
{
    testing::TempFolder temp;
    fs::create_directory(temp.path() / "cache");
    fs::create_directory(temp.path() / "outside");
    // Larger than the limit by itself, so a link counted as a copy would be due for deletion.
    make_file(temp.path() / "outside" / "big.json", 60 * mib, 10);
    fs::create_symlink(temp.path() / "outside" / "big.json", temp.path() / "cache" / "link.json");
    prune_cache(temp.path() / "cache");
    prune_cache(temp.path() / "missing");
    EXPECT_TRUE(fs::exists(temp.path() / "outside" / "big.json"));
    EXPECT_TRUE(fs::is_symlink(temp.path() / "cache" / "link.json"));
}

} // namespace
} // namespace quv::source
