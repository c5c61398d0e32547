/*
 * Checks the figures worked out from outbox entries: one Stat for a group of reports, and the
 * Summary that groups entries by agent and skill. Small helpers parse literal report JSON into
 * entries, so a case spells out just the report fields that matter to it. The last test fixes the
 * JSON text of an empty summary, including which values are null rather than zero.
 */
#include "reports/stat.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "reports/summary.h"

namespace quv::reports {
namespace {

using Json = util::json::Ordered;

// The text must be a valid report. The entry's other fields keep their defaults, and a default
// status counts as pending.
Entry with(const char* report)
{
    Entry entry;
    entry.report = *Report::from_text(report);
    return entry;
}

Stat stat_of(const std::vector<Entry>& entries)
{
    // These point into `entries`, which outlives the call.
    std::vector<const Entry*> pointers;
    for (const auto& entry : entries)
        pointers.push_back(&entry);
    return Stat::of("k", pointers);
}

struct StatCase {
    const char* name;
    std::vector<const char*> reports;
    std::optional<std::uint32_t> success;
    std::optional<double> rating;
    std::optional<std::uint64_t> tokens;
};

TEST(Stat, RoundsHalvesAwayFromZero)
{
    // Success is completed out of all reports: 1 of 8 is 12.5, so 13. Rating and tokens average
    // only the reports with usable numbers: 1, 2 and 2 give 1.67, and 1500 and 10 tokens give 755,
    // with the third report left out. A negative output is dropped but its input kept, so 1 and 2
    // average 1.5, which becomes 2.
    std::vector<StatCase> cases {
        { "empty", {}, std::nullopt, std::nullopt, std::nullopt },
        { "two of three completed",
            { R"({"outcome":"completed"})", R"({"outcome":"completed"})", R"({"outcome":"failed"})" }, 67,
            std::nullopt, std::nullopt },
        { "half a percent rounds up",
            { R"({"outcome":"completed"})", R"({})", R"({})", R"({})", R"({})", R"({})", R"({})", R"({})" },
            13, std::nullopt, std::nullopt },
        { "ratings 4 and 5", { R"({"rating":4})", R"({"rating":5})" }, 0, 4.5, std::nullopt },
        { "ratings 1, 2, 2", { R"({"rating":1})", R"({"rating":2})", R"({"rating":2})" }, 0, 1.67,
            std::nullopt },
        { "fractions and negatives ignored", { R"({"rating":4.5})", R"({"rating":-1})", R"({"rating":"5"})" },
            0, std::nullopt, std::nullopt },
        { "tokens", { R"({"tokens":{"input":1000,"output":500}})", R"({"tokens":{"input":10}})", R"({})" }, 0,
            std::nullopt, 755 },
        { "token half rounds up", { R"({"tokens":{"input":1}})", R"({"tokens":{"input":2,"output":-5}})" }, 0,
            std::nullopt, 2 },
    };
    for (const auto& c : cases) {
        std::vector<Entry> entries;
        for (const char* report : c.reports)
            entries.push_back(with(report));
        Stat stat = stat_of(entries);
        EXPECT_EQ(stat.reports, entries.size()) << c.name;
        EXPECT_EQ(stat.success, c.success) << c.name;
        EXPECT_EQ(stat.rating, c.rating) << c.name;
        EXPECT_EQ(stat.tokens, c.tokens) << c.name;
    }
}

TEST(Summary, GroupsByAgentAndSkillMostReportsFirst)
{
    std::vector<Entry> entries;
    auto add = [&](const char* agent, int times, EntryStatus status) {
        for (int i = 0; i < times; ++i) {
            // Doubled braces are fmt's escape for literal ones. The skill id 7 is not text, so
            // only `pdf` forms a group.
            Entry entry = with(
                fmt::format(R"({{"agent":{{"name":"{}"}},"skills":[{{"id":"pdf"}},{{"id":7}}]}})", agent)
                    .c_str());
            entry.status = status;
            entries.push_back(entry);
        }
    };
    add("gemini", 3, EntryStatus::sent);
    add("codex", 5, EntryStatus::pending);
    add("claude", 5, EntryStatus::local);
    // The name is a number, so this entry adds to the total and to pending (5 + 1) but to no
    // agent.
    entries.push_back(with(R"({"agent":{"name":1}})"));
    Summary summary = summarize(entries, InboxState { {}, 4, std::nullopt, std::nullopt });
    EXPECT_EQ(summary.total, 14u);
    EXPECT_EQ(summary.pending, 6u);
    EXPECT_EQ(summary.local, 5u);
    EXPECT_EQ(summary.invalid_lines, 4u);
    ASSERT_EQ(summary.agents.size(), 3u);
    // claude and codex tie at 5 and go by key, though codex was added first.
    EXPECT_EQ(summary.agents[0].key, "claude");
    EXPECT_EQ(summary.agents[1].key, "codex");
    EXPECT_EQ(summary.agents[2].key, "gemini");
    ASSERT_EQ(summary.skills.size(), 1u);
    EXPECT_EQ(summary.skills[0].reports, 13u);
}

TEST(Summary, EmptyOutbox)
{
    Summary summary = summarize({}, {});
    EXPECT_EQ(util::json::write_text(summary.overall),
        R"({"key":"all","reports":0,"success":null,"rating":null,"tokens":null})");
    EXPECT_EQ(util::json::write_text(summary),
        R"({"uploadEnabled":false,"registered":false,"inbox":"","total":0,"pending":0,"sent":0,"rejected":0,"local":0,"invalidLines":0,"lastIngest":null,"lastSync":null,"overall":{"key":"all","reports":0,"success":null,"rating":null,"tokens":null},"agents":[],"skills":[]})");
}

} // namespace
} // namespace quv::reports
