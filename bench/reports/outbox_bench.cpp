// The local statistics and the listing over a full outbox of 20,000 typical
// entries; both read and parse the whole file on every call.

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "reports/reports.h"
#include "typical_reports.h"

namespace quv::reports {
namespace {

// Writes the outbox once; root comes before store because the store's paths are made from it.
struct Fixture {
    std::filesystem::path root;
    Reports store;

    Fixture()
        : root(bench_root())
        , store(root / "home", root / "support")
    {
        // fopen creates no folders, so the reports folder has to exist first.
        std::filesystem::create_directories(root / "support" / "reports");
        std::FILE* file = std::fopen((root / "support" / "reports" / "outbox.jsonl").c_str(), "wb");
        std::string text = typical_outbox(20'000);
        std::fwrite(text.data(), 1, text.size(), file);
        // Closing flushes the buffered text, so the store reads every line when it opens the file
        // itself.
        std::fclose(file);
    }
    ~Fixture() { std::filesystem::remove_all(root); }

};

Fixture& fixture()
{
    // Shared by both benchmarks, which only read the outbox; the folder goes when the process
    // exits.
    static Fixture made;
    return made;
}

void summary(benchmark::State& state)
{
    const Reports& store = fixture().store;
    for (auto _ : state) {
        auto summary = store.summary();
        benchmark::DoNotOptimize(summary);
        // The total has to match the 20,000 lines written, so a partial read cannot pass as a fast
        // one.
        if (summary.total != 20'000)
            state.SkipWithError("the outbox did not read whole");
    }
}

void list(benchmark::State& state)
{
    const Reports& store = fixture().store;
    for (auto _ : state) {
        auto entries = store.list(100);
        benchmark::DoNotOptimize(entries);
    }
}

BENCHMARK(summary)->Unit(benchmark::kMillisecond);
BENCHMARK(list)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quv::reports
