#include "seeded_benchmark.h"

#include <array>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>

#include "fakes/site/fake_site_clock.h"

namespace quv::fake_site {

namespace {

using json = nlohmann::json;

constexpr std::size_t board_size = 10;
constexpr int field_measured = 5;

struct Agent {
    const char* key;
    const char* name;
    // The agent's score for the tool at `rank`, none when it was not scored there.
    std::optional<int> (*score)(int rank);
};

const std::array<Agent, 4> agents = { {
    { "claude", "Claude Code", [](int rank) -> std::optional<int> { return 93 - 4 * rank; } },
    { "codex", "Codex", [](int rank) -> std::optional<int> { return 81 - 2 * rank; } },
    { "gemini", "Gemini CLI", [](int rank) -> std::optional<int> { return 66 + 3 * (rank % 3) - rank; } },
    // Cursor was scored on every other tool only.
    { "cursor", "Cursor",
        [](int rank) -> std::optional<int> { return rank % 2 == 0 ? std::optional<int>(72 - 2 * rank) : std::nullopt; } },
} };

// The mean of a tool's scores, rounded to a whole power.
int combined(const json& scores)
{
    int sum = 0;
    for (const auto& [agent, score] : scores.items())
        sum += score.get<int>();
    return static_cast<int>(std::lround(static_cast<double>(sum) / static_cast<double>(scores.size())));
}

// Thirty days of average power up to yesterday, free and paid tools apart;
// the free tools' days climb to `free_power`, the average power of the free
// tools on the board, so that the chart ends where the table stands.
json power_index(std::int64_t now, double free_power)
{
    json days = json::array();
    for (int back = 30; back >= 1; --back) {
        std::time_t at = static_cast<std::time_t>(now - 86'400LL * back);
        std::tm day {};
        gmtime_r(&at, &day);
        char text[11];
        std::strftime(text, sizeof text, "%Y-%m-%d", &day);
        auto step = 30 - back;
        auto free = std::round(10.0 * (free_power - 0.2 * (29 - step))) / 10.0;
        days.push_back({ { "day", text }, { "free", { { "all", free } } },
            { "paid", { { "all", 57 + 0.2 * step + (step % 3) * 0.5 } } } });
    }
    return days;
}

} // namespace

json seeded_benchmark(const ServedCatalog& catalog, std::int64_t paid_products)
{
    json board = json::array();
    std::array<int, agents.size()> sums {};
    std::array<int, agents.size()> counts {};
    for (const auto& served : catalog.items()) {
        int rank = static_cast<int>(board.size());
        if (board.size() == board_size)
            break;
        json scores = json::object();
        for (std::size_t index = 0; index < agents.size(); ++index)
            if (auto score = agents[index].score(rank)) {
                scores[agents[index].key] = *score;
                sums[index] += *score;
                ++counts[index];
            }
        board.push_back({ { "id", served.slug }, { "title", served.item.name }, { "href", "/k/" + served.slug },
            { "kind", "free" }, { "power", combined(scores) },
            { "change", rank == 0 ? json(nullptr) : json(0.5 * rank) }, { "scores", scores },
            { "source", rank < field_measured ? "saha" : "tahmini" } });
    }
    // Every tool on the board is free.
    double power_sum = 0;
    for (const auto& row : board)
        power_sum += row["power"].get<double>();
    auto free_power = board.empty() ? 0.0 : std::round(10.0 * power_sum / static_cast<double>(board.size())) / 10.0;
    json raced = json::array();
    for (std::size_t index = 0; index < agents.size(); ++index) {
        if (counts[index] == 0)
            continue;
        // The average of the agent's scores in the table, to one decimal.
        auto race = std::round(10.0 * sums[index] / counts[index]) / 10.0;
        raced.push_back({ { "key", agents[index].key }, { "name", agents[index].name }, { "race", race },
            { "count", counts[index] } });
    }
    auto now = fakes::site_clock::seconds();
    return { { "at", now }, { "board", board }, { "agents", raced }, { "index", power_index(now, free_power) },
        { "totals",
            { { "free", catalog.items().size() }, { "paid", paid_products }, { "quv", 3 }, { "community", 17 },
                { "sales7", 9 } } } };
}

} // namespace quv::fake_site
