/*
 * Fills the "backups" folder of a temporary state folder with tiny files, runs prune_backups_at
 * with a fixed present and compares the names that are left. The files are all new on disk, so a
 * copy's age comes from the time in its name, which the tests choose freely. Two limits are
 * checked, twenty copies for each agent or old file name and thirty days of age, along with what
 * is exempt from them.
 */
#include <fstream>
#include <set>

#include <date/date.h>
#include <gtest/gtest.h>

#include "core/backups/prune_backups.h"
#include "support/temp_folder.h"

namespace quv::core::transactions {
namespace {

using namespace std::chrono;

const util::time::TimePoint now = sys_days(year_month_day(year(2026), month(5), day(31))) + hours(12);
// One UUID serves all names, so two copies must differ in time, agent or file name; otherwise the
// second would overwrite the first.
constexpr const char* uuid = "0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e";

std::string stamp(util::time::TimePoint at)
{
    // Cut to whole seconds first, because %S writes the fraction too when the time is finer than a
    // second.
    return date::format("%Y%m%d-%H%M%S", floor<std::chrono::seconds>(at));
}

class PruneBackups : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return m_state.path() / "backups"; }

    // Makes the folder on first use, so a test that puts nothing runs without one. Returns the
    // name for use in expectations.
    std::string put(const std::string& name)
    {
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / name) << "x";
        return name;
    }

    std::string copy(
        const std::string& agent, util::time::TimePoint at, const std::string& file = "config.toml")
    {
        return put(stamp(at) + "-" + agent + "-" + uuid + "-" + file);
    }

    // The set gives a fixed order, whatever order the file system lists. The iterator throws when
    // the folder is missing, so something must have been put before.
    std::set<std::string> left() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    quv::testing::TempFolder m_state;
};

TEST_F(PruneBackups, KeepsTheTwentyNewestOfAnAgent)
{
    // Newest first: the copies 0 to 19 minutes old stay, and those of 20 and 21 minutes go.
    std::vector<std::string> names;
    for (int i = 0; i < 22; ++i)
        names.push_back(copy("codex", now - minutes(i)));
    prune_backups_at(m_state.path(), now);
    std::set<std::string> expected(names.begin(), names.begin() + 20);
    EXPECT_EQ(left(), expected);
}

TEST_F(PruneBackups, ThirtyDaysExactlyStaysOneSecondMoreGoes)
{
    // Thirty days are 30 * 86400 = 2592000 seconds. With only two copies the limit of twenty plays
    // no part, so age alone decides.
    auto kept = copy("claude", now - seconds(2592000));
    copy("claude", now - seconds(2592001));
    prune_backups_at(m_state.path(), now);
    EXPECT_EQ(left(), std::set<std::string> { kept });
}

TEST_F(PruneBackups, AgentsAndOldFileNamesAreCountedApart)
{
    // Four groups of twenty make 80, and nothing goes. If the names without an agent were counted
    // with "claude", or the two file names together, a group would pass twenty and lose copies.
    for (int i = 0; i < 20; ++i) {
        copy("codex", now - minutes(i));
        copy("claude", now - minutes(i), ".claude.json");
        put(stamp(now - minutes(i)) + "-" + uuid + "-.claude.json");
        put(stamp(now - minutes(i) - seconds(30)) + "-" + uuid + "-settings.json");
    }
    prune_backups_at(m_state.path(), now);
    EXPECT_EQ(left().size(), 80u);
}

TEST_F(PruneBackups, LeavesWhatIsNotABackup)
{
    // At 400 days anything taken for a backup would go by age. The first strangers have names of
    // the wrong form; the directory and the link have well-formed names and stay because they are
    // not regular files.
    auto old = now - days(400);
    std::set<std::string> strangers { put("notes.txt"), put(stamp(old) + "_codex-" + uuid + "-x"),
        put("20251301-000000-codex-" + std::string(uuid) + "-x"),
        put("20250230-000000-codex-" + std::string(uuid) + "-x"), put(stamp(old) + "-codex-not-a-uuid-x") };
    std::filesystem::create_directories(folder() / (stamp(old) + "-codex-" + uuid + "-dir"));
    strangers.insert(stamp(old) + "-codex-" + uuid + "-dir");
    // The target does not exist, so the entry is there only for code that looks at the link
    // itself.
    std::filesystem::create_symlink("/nonexistent", folder() / (stamp(old) + "-codex-" + uuid + "-link"));
    strangers.insert(stamp(old) + "-codex-" + uuid + "-link");
    prune_backups_at(m_state.path(), now);
    EXPECT_EQ(left(), strangers);
}

// A clock that was once ahead left copies dated in the future: they rank
// after the present ones and never push them, or the copy just written, out.
TEST_F(PruneBackups, CopiesFromTheFutureComeAfterThePresent)
{
    std::set<std::string> present;
    for (int i = 0; i < 5; ++i)
        present.insert(copy("claude", now - hours(i + 1)));
    std::vector<std::string> future;
    // Twenty copies would fill the whole limit by themselves if the latest date simply won.
    for (int i = 0; i < 20; ++i)
        future.push_back(copy("claude", now + days(400) + minutes(i)));
    auto written = copy("claude", now, ".claude.json");
    present.insert(written);

    prune_backups_at(m_state.path(), now, folder() / written);

    auto kept = left();
    for (const auto& name : present)
        EXPECT_TRUE(kept.contains(name)) << name;
    // The five earlier copies and the written one make six, which leaves room for 14 of the 20
    // future ones.
    EXPECT_EQ(kept.size(), 20u);
}

TEST_F(PruneBackups, TheCopyOfTheChangeUnderWayIsNeverPruned)
{
    std::vector<std::string> names;
    // Counting from 10 keeps each number two digits long, so the names sort in the order of the
    // numbers. With the copy below there are 26 of one time; six must go, and the copy passed as
    // the third argument counts among the twenty that stay.
    for (int i = 0; i < 25; ++i)
        names.push_back(put(stamp(now) + "-codex-" + uuid + "-config" + std::to_string(10 + i) + ".toml"));
    // Of equal times the names decide, and this one sorts last.
    auto written = put(stamp(now) + "-codex-" + uuid + "-config.toml");
    prune_backups_at(m_state.path(), now, folder() / written);
    auto kept = left();
    EXPECT_TRUE(kept.contains(written));
    EXPECT_EQ(kept.size(), 20u);
}

TEST_F(PruneBackups, MissingFolderIsNoError)
{
    ::testing::internal::CaptureStderr();
    // Nothing was put, so there is no "backups" folder. The test looks for a complaint on stderr,
    // which has to stay empty.
    prune_backups_at(m_state.path(), now);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace quv::core::transactions
