// The card test over texts of 1 MB, the size a pasted text can reach through
// the bridge. Target: time linear in the text, about 10 ms for the escape
// chain and under 200 ms for the digit chain (4 MB take four times as long).
// Decoding a "%25" chain one level per pass, or remembering the digits a
// stretch began at in a tree, would show here as time growing faster than
// the text.

#include <benchmark/benchmark.h>

#include "site/support/card_number.h"

#include <string>

namespace quv::site::support {
namespace {

constexpr std::size_t megabyte = 1 << 20;

// An escape encoded again and again: "%252525...2520".
std::string long_escape_chain()
{
    std::string chain = "%";
    while (chain.size() < megabyte)
        chain += "25";
    return chain + "20";
}

// Digits in groups of one to four joined by blanks and dashes, no card among
// them: "1 23-456 7890 1 ...".
std::string long_digit_chain()
{
    std::string chain;
    for (std::size_t group = 0; chain.size() < megabyte; ++group) {
        chain += std::string(group % 4 + 1, char('0' + group % 7));
        chain += group % 3 == 0 ? '-' : ' ';
    }
    return chain;
}

void card_test(benchmark::State& state, const std::string& text)
{
    bool card = false;
    for (auto _ : state) {
        card = card_like(text);
        benchmark::DoNotOptimize(card);
    }
    state.counters["card"] = card ? 1 : 0;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void escape_chain(benchmark::State& state)
{
    static const auto text = long_escape_chain();
    card_test(state, text);
}

void digit_chain(benchmark::State& state)
{
    static const auto text = long_digit_chain();
    card_test(state, text);
}

BENCHMARK(escape_chain)->Unit(benchmark::kMillisecond);
BENCHMARK(digit_chain)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quv::site::support

BENCHMARK_MAIN();
