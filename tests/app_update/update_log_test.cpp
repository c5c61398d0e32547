/*
 * Checks the update log's time stamps, its line format, its move to an ".old" file and its
 * behaviour when it can't write. Times are built from microseconds since the Unix epoch, so
 * rounding can be tried on either side of a half second.
 */
#include "app_update/update_log.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/temp_folder.h"

namespace quv::app_update {
namespace {

using namespace std::chrono;
using util::time::TimePoint;

using testing::read_file;

TimePoint at(std::int64_t micros)
{
    return TimePoint(microseconds(micros));
}

TEST(UpdateLog, stamps_round_to_the_nearest_second)
{
    // 2026-03-01T09:05:07Z
    const std::int64_t base = 1772355907LL * 1'000'000;
    EXPECT_EQ(log_stamp(at(base)), "2026-03-01T09:05:07Z");
    EXPECT_EQ(log_stamp(at(base + 499'999)), "2026-03-01T09:05:07Z");
    // Exactly half a second rounds up: 07.5 becomes 08, and 06.5 in the next check becomes 07.
    EXPECT_EQ(log_stamp(at(base + 500'000)), "2026-03-01T09:05:08Z");
    EXPECT_EQ(log_stamp(at(base - 500'000)), "2026-03-01T09:05:07Z");
    // Rounding comes before the split into date fields, so 0.6 s past the year's last second
    // carries into the new year.
    EXPECT_EQ(log_stamp(at(1767225599LL * 1'000'000 + 600'000)), "2026-01-01T00:00:00Z");
}

TEST(UpdateLog, appends_lines)
{
    testing::TempFolder temp;
    auto log = temp.path() / "app-update.log";
    append_log(log, at(1772355907LL * 1'000'000), "first");
    append_log(log, at(1772355908LL * 1'000'000), "second");
    EXPECT_EQ(read_file(log), "2026-03-01T09:05:07Z first\n2026-03-01T09:05:08Z second\n");
}

TEST(UpdateLog, moves_aside_only_past_the_limit)
{
    // The size is judged before the new line is added: a file of exactly 131072 bytes still grows,
    // and one byte more moves it aside.
    for (std::size_t size : { std::size_t(131'072), std::size_t(131'073) }) {
        testing::TempFolder temp;
        auto log = temp.path() / "app-update.log";
        std::ofstream(temp.path() / "app-update.log.old") << "older";
        std::ofstream(log) << std::string(size, 'x');
        append_log(log, at(1772355907LL * 1'000'000), "line");
        if (size == 131'072) {
            // The line adds 26 bytes: a 20-character stamp, a space, "line" and the newline.
            EXPECT_EQ(std::filesystem::file_size(log), size + 26) << size;
            EXPECT_EQ(read_file(temp.path() / "app-update.log.old"), "older");
        } else {
            EXPECT_EQ(read_file(log), "2026-03-01T09:05:07Z line\n");
            // The moved file replaces the earlier ".old" file, whose text "older" is gone.
            EXPECT_EQ(std::filesystem::file_size(temp.path() / "app-update.log.old"), size);
        }
    }
}

TEST(UpdateLog, failures_are_silent)
{
    testing::TempFolder temp;
    std::filesystem::create_directories(temp.path() / "app-update.log");
    // A directory stands where the log should be, so it can't be opened for writing. The call must
    // return without throwing.
    append_log(temp.path() / "app-update.log", at(0), "lost");
    append_log(temp.path() / "missing" / "app-update.log", at(0), "lost");
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "app-update.log"));
}

} // namespace
} // namespace quv::app_update
