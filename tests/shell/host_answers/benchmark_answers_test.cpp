// What the Benchmark tab reads: the site's benchmark document (podium,
// leaders, race, index, totals) and the leaderboard page, as the stand-in
// answers them. Every tool's power is combined from the scores beside it,
// every agent's race from that agent's scores in the same table, the free
// tools' power index ends at their average power there, and the document is
// dated by the site's clock.

#include <cmath>

#include "fakes/site/fake_site_clock.h"
#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using BenchmarkAnswers = StandInApplication;

TEST_F(BenchmarkAnswers, MarketAndBoard)
{
    auto answers = answer_file("benchmark");
    auto market = value_of("benchmark_market");
    EXPECT_EQ(market["at"], fakes::site_clock::seconds());
    std::map<std::string, std::pair<double, int>> columns;
    double free_power = 0;
    int free_tools = 0;
    for (const auto& row : market["board"]) {
        if (row["kind"] == "free") {
            free_power += row["power"].get<double>();
            ++free_tools;
        }
        double sum = 0;
        for (const auto& [agent, score] : row["scores"].items()) {
            sum += score.get<double>();
            columns[agent].first += score.get<double>();
            ++columns[agent].second;
        }
        EXPECT_EQ(row["power"], std::lround(sum / static_cast<double>(row["scores"].size()))) << row.dump();
    }
    ASSERT_EQ(market["agents"].size(), columns.size());
    for (const auto& agent : market["agents"]) {
        const auto& [sum, count] = columns[agent["key"].get<std::string>()];
        EXPECT_EQ(agent["count"], count) << agent.dump();
        EXPECT_DOUBLE_EQ(agent["race"].get<double>(), std::round(10 * sum / count) / 10) << agent.dump();
    }
    // The power index of the free tools ends at their average power in the table.
    ASSERT_GT(free_tools, 0);
    ASSERT_FALSE(market["index"].empty());
    EXPECT_DOUBLE_EQ(market["index"].back()["free"]["all"].get<double>(), std::round(10 * free_power / free_tools) / 10);
    answers.keep("market", market);
    answers.keep("board", value_of("read_benchmark", { { "query", { { "search", "" }, { "agent", "" }, { "page", 1 } } } }));
    answers.keep("cursorSearch",
        value_of("read_benchmark", { { "query", { { "search", "" }, { "agent", "cursor" }, { "page", 1 } } } }));
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
