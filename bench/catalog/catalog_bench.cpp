// Reading the 20,000-item catalog in a warm process: straight into records,
// against the two DOM parses that bound it (simdjson's, the floor; nlohmann's,
// the road not taken). The cold-process reads are in cold_read_bench.cpp.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "cold_read_bench.h"
#include "core/builtin_catalog/builtin_catalog.h"
#include "core/catalog/item.h"
#include "generate_catalog.h"
#include "heap.h"
#include "util/json/read.h"

namespace {

const simdjson::padded_string& document()
{
    static const simdjson::padded_string text(quv::tools::generate_catalog_document());
    return text;
}

// The program reads its catalog once and never frees it, so freeing the
// records is left out of the timing.
template<typename Read> void time_reads(benchmark::State& state, Read read)
{
    const auto& text = document();
    for (auto _ : state) {
        auto catalog = read(text);
        if (!catalog)
            state.SkipWithError(catalog.error().c_str());
        benchmark::DoNotOptimize(catalog);
        state.PauseTiming();
        catalog = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

// As at start-up: a parser of its own, whose buffers are new.
void read_into_records(benchmark::State& state)
{
    time_reads(
        state, [](const auto& text) { return quv::util::json::read_padded<quv::core::Catalog>(text); });
}

// With the parser's buffers warm, as the DOM parse below has them.
void read_into_records_warm_parser(benchmark::State& state)
{
    simdjson::ondemand::parser parser;
    time_reads(state, [&parser](const auto& text) {
        return quv::util::json::read_padded<quv::core::Catalog>(parser, text);
    });
}

void add_install_recipes(benchmark::State& state)
{
    auto read = quv::util::json::read_padded<quv::core::Catalog>(document());
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = *read;
        state.ResumeTiming();
        catalog.add_install_recipes();
        benchmark::DoNotOptimize(catalog);
        state.PauseTiming();
        catalog = {};
        state.ResumeTiming();
    }
}

using quv::bench::heap_in_use;

// What the shipped catalog's records hold in memory per item, the vector's
// own slots included: the heap in use after the read, less before it, and
// the block the slots are mapped in when it lies apart from the heap.
void memory_per_item(benchmark::State& state)
{
    std::size_t items = 0;
    double held = 0;
    for (auto _ : state) {
        auto before = heap_in_use();
        auto catalog = quv::core::read_builtin_catalog();
        if (!catalog) {
            state.SkipWithError(catalog.error().c_str());
            return;
        }
        held = double(heap_in_use() - before)
            + double(quv::util::memory::huge_page_block_mapped_bytes(
                catalog->items.capacity() * sizeof(quv::core::Item)));
        items = catalog->items.size();
        benchmark::DoNotOptimize(catalog);
    }
    state.counters["bytes_per_item"] = held / double(items);
    state.counters["items"] = double(items);
}

void simdjson_dom(benchmark::State& state)
{
    const auto& text = document();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root))
            state.SkipWithError("simdjson could not parse the document");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

void nlohmann_dom(benchmark::State& state)
{
    const auto& text = document();
    for (auto _ : state) {
        auto root = nlohmann::json::parse(text.data(), text.data() + text.size());
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(read_into_records)->Unit(benchmark::kMillisecond);
BENCHMARK(read_into_records_warm_parser)->Unit(benchmark::kMillisecond);
BENCHMARK(add_install_recipes)->Unit(benchmark::kMillisecond);
BENCHMARK(memory_per_item)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(simdjson_dom)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmann_dom)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 3 && argv[1] == quv::bench::cold_child_flag)
        return quv::bench::run_cold_child(argv[2]);
    quv::bench::register_cold_reads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
