// The leading picks of a live catalog query: one walk over the generated
// 20,000-item catalog with the shipped picks merged in. Target: p50 under
// 1 ms per query.

#include <benchmark/benchmark.h>

#include <iterator>

#include "generate_catalog.h"
#include "picks/picks.h"

namespace quv::picks {
namespace {

const std::vector<core::Item>& merged()
{
    static const auto items = [] {
        // The picks lead, as in the application's catalog.
        auto items = bundled().value_or(std::vector<core::Item> {});
        auto catalog = tools::generate_catalog();
        items.insert(items.end(), std::make_move_iterator(catalog.items.begin()),
            std::make_move_iterator(catalog.items.end()));
        return items;
    }();
    return items;
}

void run(benchmark::State& state, core::Query query)
{
    const auto& items = merged();
    std::size_t found = 0;
    for (auto _ : state) {
        auto picks = leading(query, items);
        found = picks.size();
        benchmark::DoNotOptimize(picks);
    }
    state.counters["picks"] = double(found);
}

BENCHMARK_CAPTURE(run, browsing, core::Query {})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, one_word, core::Query { .search = "skills" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, two_words, core::Query { .search = "web search" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, kind_and_category, core::Query { .kind = "mcp", .category = "kod" })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, turkish_word, core::Query { .search = "GÜVENLİK" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sorted_by_stars, core::Query { .sort = "stars" })->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quv::picks

BENCHMARK_MAIN();
