// One ingest run taking in 8 MiB of typical report lines (about what a run
// reads of one file at most) into an outbox of 19,000 kept reports, which the
// run prunes and writes back whole.

#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "reports/reports.h"
#include "reports/skill_index.h"
#include "typical_reports.h"

namespace quv::reports {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t now = 1'795'000'000'000;

struct Fixture {
    fs::path root;
    Reports store;
    std::string outbox = typical_outbox(19'000);

    Fixture()
        : root(bench_root())
        , store(root / "home", root / "support")
    {
        fs::create_directories(store.inbox_dir());
        std::ofstream(store.inbox_dir() / "claude-20261001.jsonl", std::ios::binary) << typical_inbox(8u << 20);
    }
    ~Fixture() { fs::remove_all(root); }

    // The outbox as it was and the inbox unread.
    void reset() const
    {
        fs::create_directories(store.state_dir());
        std::ofstream(store.state_dir() / "outbox.jsonl", std::ios::binary) << outbox;
        fs::remove(store.state_dir() / "inbox.json");
    }
};

void ingest_8_mib(benchmark::State& state)
{
    static Fixture made;
    SkillIndex index;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
        auto stats = made.store.queue_task_reports(index, now);
        if (!stats || stats->added < 10'000)
            state.SkipWithError("the run did not take the lines in");
    }
}

BENCHMARK(ingest_8_mib)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quv::reports
