// The staff picks' share of start-up: reading the compiled-in picks, and the
// compiled-in catalog read behind them with the picks it already has left
// out, as start-up builds it.

#include <benchmark/benchmark.h>

#include "picks/picks.h"

namespace quv::picks {
namespace {

void read_bundled_picks(benchmark::State& state)
{
    for (auto _ : state) {
        auto picks = bundled();
        benchmark::DoNotOptimize(picks);
    }
}

void catalog_with_bundled_picks(benchmark::State& state)
{
    auto picks = bundled().value_or(std::vector<core::Item> {});
    for (auto _ : state) {
        auto catalog = builtin_catalog_with(picks);
        benchmark::DoNotOptimize(catalog);
    }
    state.counters["picks"] = double(picks.size());
}

BENCHMARK(read_bundled_picks)->Unit(benchmark::kMicrosecond);
BENCHMARK(catalog_with_bundled_picks)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quv::picks
