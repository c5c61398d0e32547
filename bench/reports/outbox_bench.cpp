// The local statistics and the listing over a full outbox of 20,000 typical
// entries; both read and parse the whole file on every call.

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "reports/reports.h"

namespace quv::reports {
namespace {

constexpr const char* agents[] = { "claude", "codex", "cursor", "gemini", "opencode", "pi", "antigravity" };
constexpr const char* outcomes[] = { "completed", "completed", "partial", "failed" };

std::string typical_outbox(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += fmt::format(
            R"({{"report":{{"id":"r{:031x}","schema":1,"at":{},"agent":{{"name":"{}","version":"1.2.3"}},"model":"model-{}","skills":[{{"id":"skill-{}","ref":"k:skill-{}"}},{{"id":"pdf"}}],"task":{{"category":"kod"}},"outcome":"{}","rating":{},"useful":true,"tags":["tek-seferde"],"turns":6,"tools":{{"calls":14,"errors":1}},"duration_ms":{{"active":95000,"total":180000}},"tokens":{{"input":42000,"output":3800}},"user":{{"corrections":0,"stopped":false}},"os":"linux","app":"quvskills-desktop/0.8.3"}},"status":"{}","attempts":{},"receivedAt":{}}})",
            i, 1'790'000'000'000 + i * 1000, agents[i % 7], i % 5, i % 40, i % 40, outcomes[i % 4], 1 + i % 5,
            i % 3 == 0 ? "sent" : "pending", i % 3, 1'790'000'000'000 + i * 1000);
        text += '\n';
    }
    return text;
}

struct Fixture {
    std::filesystem::path root;
    Reports store;

    Fixture()
        : root(make_root())
        , store(root / "home", root / "support")
    {
        std::filesystem::create_directories(root / "support" / "reports");
        std::FILE* file = std::fopen((root / "support" / "reports" / "outbox.jsonl").c_str(), "wb");
        std::string text = typical_outbox(20'000);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    ~Fixture() { std::filesystem::remove_all(root); }

    static std::filesystem::path make_root()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quv-bench-XXXXXX").string();
        return ::mkdtemp(pattern.data());
    }
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void summary(benchmark::State& state)
{
    const Reports& store = fixture().store;
    for (auto _ : state) {
        auto summary = store.summary();
        benchmark::DoNotOptimize(summary);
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
