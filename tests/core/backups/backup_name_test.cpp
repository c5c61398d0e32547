/*
 * Checks that backup_name and parse_backup_name agree on one form of name: time, optional agent,
 * UUID and file name, joined by dashes. The first two tests build a name for a fixed time and hand
 * it to the parser; the table gives fixed names to the parser alone. A name with an agent falls in
 * the group "agent:" plus that agent, and one that goes straight from time to UUID falls in
 * "file:" plus its file name.
 */
#include <regex>

#include <gtest/gtest.h>

#include "core/backups/backup_name.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using namespace std::chrono;

// The fraction shows that a time is cut, not rounded: 07:05:04.999999 must give 070504 and not
// 070505.
const util::time::TimePoint sample = sys_days(year_month_day(year(2026), month(3), day(9))) + hours(7)
    + minutes(5) + seconds(4) + microseconds(999999);

TEST(BackupName, TimeAgentUuidAndFileName)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto name, backup_name("claude", "/home/u/.claude.json", sample));
    // The fixed 4 and the [89ab] are the marks of a version 4 UUID; its other digits are random,
    // so only a pattern can match.
    EXPECT_TRUE(std::regex_match(name,
        std::regex("20260309-070504-claude-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{"
                   "12}-\\.claude\\.json")))
        << name;
    auto parts = parse_backup_name(name);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->group, "agent:claude");
    EXPECT_EQ(parts->seconds, duration_cast<seconds>(floor<seconds>(sample).time_since_epoch()).count());
}

TEST(BackupName, PathWithoutFileNameLeavesTheLastPartEmpty)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto name, backup_name("codex", "/home/u/.codex/", sample));
    // A path ending in a slash has no file name. The dash before that part is written all the
    // same, and the parser still accepts the name.
    EXPECT_EQ(name.back(), '-');
    EXPECT_EQ(parse_backup_name(name)->group, "agent:codex");
}

struct NameCase {
    const char* name;
    const char* group; // null: not a backup name
};

class ParseBackupName : public ::testing::TestWithParam<NameCase> { };

TEST_P(ParseBackupName, Groups)
{
    auto parts = parse_backup_name(GetParam().name);
    // A null group has to return here, because comparing a string with a null pointer below would
    // be undefined.
    if (!GetParam().group) {
        EXPECT_FALSE(parts.has_value());
        return;
    }
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->group, GetParam().group);
}

// Month 13, 30 February and hour 24 are refused, while 29 February of the leap year 2024 passes.
// Capitals are accepted in the UUID but not in the agent.
INSTANTIATE_TEST_SUITE_P(Names, ParseBackupName,
    ::testing::Values(
        NameCase { "20260101-000000-codex-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-config.toml", "agent:codex" },
        NameCase {
            "20260101-000000-0B7D7C1E-6A44-4D8E-9F0E-1F2A3B4C5D6E-settings.json", "file:settings.json" },
        NameCase { "20260101-000000-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-", "file:" },
        NameCase { "20260101-000000-cursor-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-", "agent:cursor" },
        NameCase { "20240229-235959-x1-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-a", "agent:x1" },
        NameCase { "notes.txt", nullptr },
        NameCase { "20261301-000000-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-a", nullptr },
        NameCase { "20250230-000000-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-a", nullptr },
        NameCase { "20250101-240000-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-a", nullptr },
        NameCase { "20250101-000000_0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-a", nullptr },
        NameCase { "20250101-000000", nullptr }, NameCase { "2025010a-000000-x", nullptr },
        NameCase { "20250101-000000-Codex-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6e-a", nullptr },
        NameCase { "20250101-000000-codex-0b7d7c1e-6a44-4d8e-9f0e-1f2a3b4c5d6-a", nullptr },
        NameCase { "20250101-000000-codex-0b7d7c1e_6a44-4d8e-9f0e-1f2a3b4c5d6e-a", nullptr }));

} // namespace
} // namespace quv::core
