// Catalog queries over the generated 20,000-item catalog, the shape of the
// compiled-in one, with the index the application builds after its first
// query and, as the queries before it is there, without.

#include <benchmark/benchmark.h>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/query/query.h"
#include "generate_catalog.h"

namespace quv::core {
namespace {

const SharedCatalog& generated()
{
    static const auto shared = [] {
        auto made = SharedCatalog::create(tools::generate_catalog());
        // The folds and orders are built once per process, on the first query.
        (void)made->index();
        return made;
    }();
    return *shared;
}

// The same catalog with no index: what the queries that come before the
// index is built read.
const SharedCatalog& without_index()
{
    static const auto shared = SharedCatalog::create(generated().catalog());
    return *shared;
}

// The compiled-in catalog, with no index: mostly ASCII texts, which fold
// without ICU, where the generated one is mostly Turkish.
const SharedCatalog& compiled_in_without_index()
{
    static const auto shared = [] {
        auto read = read_builtin_catalog();
        return SharedCatalog::create(read ? std::move(*read) : Catalog {});
    }();
    return *shared;
}

void run_on(benchmark::State& state, const SharedCatalog& shared, Query query)
{
    std::vector<std::string> favorites;
    query.page_size = 24;
    std::uint64_t total = 0;
    for (auto _ : state) {
        auto page = run_query(shared, favorites, query);
        total = page.total;
        benchmark::DoNotOptimize(page);
    }
    state.counters["matches"] = double(total);
}

void run(benchmark::State& state, Query query)
{
    run_on(state, generated(), std::move(query));
}

void scan(benchmark::State& state, Query query)
{
    run_on(state, without_index(), std::move(query));
}

void scan_compiled_in(benchmark::State& state, Query query)
{
    run_on(state, compiled_in_without_index(), std::move(query));
}

// What the first query of the process pays once: folding every item's texts
// and sorting the three orders.
void build_index(benchmark::State& state)
{
    const auto& catalog = generated().catalog();
    for (auto _ : state) {
        state.PauseTiming();
        auto shared = SharedCatalog::create(catalog);
        state.ResumeTiming();
        benchmark::DoNotOptimize(shared->index());
    }
}

BENCHMARK(build_index)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, empty_search, Query {})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, one_word, Query { .search = "pdf" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, two_words, Query { .search = "pdf review" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, turkish_word, Query { .search = "GÜVENLİ" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, category_filter, Query { .category = "kod" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sort_name, Query { .sort = "name" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sort_stars, Query { .sort = "stars" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sort_author, Query { .sort = "author" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, word_sorted_by_stars, Query { .search = "data", .sort = "stars" })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, empty_search, Query {})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, one_word, Query { .search = "pdf" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, two_words, Query { .search = "pdf review" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan, sort_name, Query { .sort = "name" })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scan_compiled_in, one_word, Query { .search = "git" })->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quv::core

BENCHMARK_MAIN();
