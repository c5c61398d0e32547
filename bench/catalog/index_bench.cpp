// The shipped catalog as the application holds it, a few items in front of
// the compiled-in ones, with and without the build's word starts of those:
// what its search index costs to build and keeps on the heap, and what the
// first query costs before the index exists.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/query/query.h"
#include "heap.h"

namespace {

using quv::core::Catalog;
using quv::core::PackedPart;
using quv::core::SharedCatalog;

// As many leading items as the staff picks bring.
constexpr std::size_t leading_items = 16;

struct Shipped {
    Catalog catalog;
    std::optional<PackedPart> part;
};

const Shipped& shipped()
{
    static const Shipped made = [] {
        auto plain = quv::core::read_builtin_catalog();
        std::vector<quv::core::Item> leading;
        for (std::size_t i = 0; plain && i < leading_items; ++i) {
            leading.push_back(plain->items[i * 97]);
            leading.back().id = "lead:" + std::to_string(i);
        }
        auto catalog = quv::core::read_builtin_catalog(std::move(leading));
        Shipped shipped { catalog ? std::move(*catalog) : Catalog {}, std::nullopt };
        if (auto part = quv::core::builtin_packed_part(shipped.catalog))
            shipped.part = *part;
        return shipped;
    }();
    return made;
}

std::shared_ptr<const SharedCatalog> fresh(bool packed)
{
    const auto& from = shipped();
    return SharedCatalog::create(from.catalog, packed ? from.part : std::nullopt);
}

void index_build(benchmark::State& state)
{
    bool packed = state.range(0) != 0;
    if (packed && !shipped().part) {
        state.SkipWithError("the built-in word starts do not open");
        return;
    }
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shared = fresh(packed);
        auto before = quv::bench::heap_in_use();
        state.ResumeTiming();
        benchmark::DoNotOptimize(shared->index());
        state.PauseTiming();
        held = double(quv::bench::heap_in_use() - before);
        shared.reset();
        state.ResumeTiming();
    }
    state.counters["index_heap_mib"] = held / (1024 * 1024);
}

// One query "git" on a catalog that has not built its index.
void first_query(benchmark::State& state)
{
    bool packed = state.range(0) != 0;
    quv::core::Query query { .search = "git", .page_size = 24 };
    for (auto _ : state) {
        state.PauseTiming();
        auto shared = fresh(packed);
        state.ResumeTiming();
        benchmark::DoNotOptimize(run_query(*shared, {}, query));
        state.PauseTiming();
        shared.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(index_build)->ArgName("packed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(first_query)->ArgName("packed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
