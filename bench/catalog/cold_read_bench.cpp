// Reading the catalog as a fresh process does: every repetition runs in a
// child process of its own (this program started again), so the heap, the
// parser's buffers and the pages of the embedded pack are all cold. Read
// into records, then `add_install_recipes` (a pass that finds nothing to do
// on the shipped pack, which carries them): the shipped catalog from the
// pack the program embeds, and the generated 20,000-item catalog both from
// its document with the JSON reader and from its pack; beside that the
// document parsed by simdjson's DOM parser, the floor of any JSON read.

#include <time.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <simdjson.h>

#include "cold_read_bench.h"
#include "core/builtin_catalog/builtin_catalog.h"
#include "core/catalog/pack.h"
#include "core/catalog/item.h"
#include "generate_catalog.h"
#include "util/json/read.h"

namespace quv::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Wall and processor time of the read and of adding the recipes. On a busy
// machine the processor time is the steadier figure.
struct Timed {
    double read_seconds { 0 };
    double recipes_seconds { 0 };
    double read_cpu_seconds { 0 };
    double recipes_cpu_seconds { 0 };
};

double cpu_seconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Times one step: its wall time, then its processor time.
template<typename Step> std::pair<double, double> timed(Step step)
{
    auto wall = Clock::now();
    double cpu = cpu_seconds();
    step();
    return { std::chrono::duration<double>(Clock::now() - wall).count(), cpu_seconds() - cpu };
}

template<typename Read> Timed read_records(Read read)
{
    Timed times;
    Result<core::Catalog> catalog = fail("not read");
    std::tie(times.read_seconds, times.read_cpu_seconds) = timed([&] { catalog = read(); });
    if (!catalog) {
        std::fprintf(stderr, "%s\n", catalog.error().c_str());
        std::exit(1);
    }
    std::tie(times.recipes_seconds, times.recipes_cpu_seconds)
        = timed([&] { catalog->add_install_recipes(); });
    benchmark::DoNotOptimize(catalog);
    return times;
}

Timed parse_dom(simdjson::padded_string_view text)
{
    Timed times;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::error_code error = simdjson::SUCCESS;
    std::tie(times.read_seconds, times.read_cpu_seconds)
        = timed([&] { error = parser.parse(text.data(), text.size(), false).get(root); });
    if (error) {
        std::fprintf(stderr, "simdjson could not parse the document\n");
        std::exit(1);
    }
    benchmark::DoNotOptimize(root);
    return times;
}

// Runs one child and reads the two times it prints.
Timed run_child(std::string_view task)
{
    static const auto program = std::filesystem::read_symlink("/proc/self/exe");
    auto command = fmt::format("'{}' {} {}", program.string(), cold_child_flag, task);
    std::FILE* child = popen(command.c_str(), "r");
    Timed timed;
    bool read = child
        && std::fscanf(child, "%lf %lf %lf %lf", &timed.read_seconds, &timed.recipes_seconds,
               &timed.read_cpu_seconds, &timed.recipes_cpu_seconds)
            == 4;
    int status = child ? pclose(child) : -1;
    if (!read || status != 0)
        throw std::runtime_error(fmt::format("the child for {} failed", task));
    return timed;
}

void cold(benchmark::State& state, std::string_view task)
{
    Timed sum;
    try {
        for (auto _ : state) {
            auto timed = run_child(task);
            state.SetIterationTime(timed.read_seconds + timed.recipes_seconds);
            sum.read_seconds += timed.read_seconds;
            sum.recipes_seconds += timed.recipes_seconds;
            sum.read_cpu_seconds += timed.read_cpu_seconds;
            sum.recipes_cpu_seconds += timed.recipes_cpu_seconds;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    auto runs = double(state.iterations());
    state.counters["read_ms"] = sum.read_seconds / runs * 1000;
    state.counters["recipes_ms"] = sum.recipes_seconds / runs * 1000;
    state.counters["cpu_ms"] = (sum.read_cpu_seconds + sum.recipes_cpu_seconds) / runs * 1000;
}

} // namespace

int run_cold_child(std::string_view task)
{
    Timed times;
    if (task == "builtin_pack") {
        times = read_records([] { return core::read_builtin_catalog(); });
    } else {
        simdjson::padded_string text(tools::generate_catalog_document());
        if (task == "generated") {
            times = read_records([&] { return util::json::read_padded<core::Catalog>(text); });
        } else if (task == "generated_pack") {
            auto pack = QUV_MUST(core::pack_catalog(QUV_MUST(util::json::read_padded<core::Catalog>(text))));
            times = read_records([&]() -> Result<core::Catalog> {
                core::Catalog catalog;
                QUV_TRY(core::unpack_catalog_into(pack, catalog));
                return catalog;
            });
        } else if (task == "generated_dom") {
            times = parse_dom(text);
        } else {
            return 2;
        }
    }
    std::printf("%.9f %.9f %.9f %.9f\n", times.read_seconds, times.recipes_seconds, times.read_cpu_seconds,
        times.recipes_cpu_seconds);
    return 0;
}

void register_cold_reads()
{
    for (const char* task : { "builtin_pack", "generated", "generated_pack", "generated_dom" })
        benchmark::RegisterBenchmark(fmt::format("cold_process/{}", task).c_str(),
            [task](benchmark::State& state) { cold(state, task); })
            ->UseManualTime()
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
}

} // namespace quv::bench
