// Reading the people page: a generated page of about 2 MB holding 1,000
// cards, each padded with markup the reader skips. Target: under 20 ms per
// page. Looking back for a card's name tag from the start of the page
// instead of the card would turn this quadratic and show here.

#include <benchmark/benchmark.h>

#include "site/people/directory_page.h"

#include <fmt/format.h>

#include <string>

namespace quv::site::people {
namespace {

constexpr int cards = 1'000;
constexpr std::string_view site = "https://quvskills.example";

std::string generated_page()
{
    std::string page = "<!doctype html><html><body><main class=\"people\">\n";
    std::string filler;
    for (int line = 0; line < 24; ++line)
        filler += "    <div class=\"xcard__meta\"><span>&amp; skills &#8226; agents</span><i></i></div>\n";
    for (int card = 0; card < cards; ++card) {
        page += fmt::format(
            "<article class=\"xcard\" data-follow=\"person-{0:05}\" data-mate=\"codex\">\n"
            "  <header><h3 class=\"xcard__name\"><a href=\"/u/person-{0:05}\">Person &amp; {0}</a></h3>\n"
            "  <span class=\"studio__badge studio__badge--{1}\">tier</span></header>\n"
            "{2}"
            "  <b data-followers class=\"count\">{3}</b>\n"
            "  <p class=\"xcard__motto\">Builds <em>tidy</em> things</p>\n"
            "  <p class=\"xcard__why\">You share <b>{4} skills</b>, like <span translate=\"no\">tidy-commits</span></p>\n"
            "</article>\n",
            card, card % 4, filler, card * 13, card % 9);
    }
    page += "<div data-people-more=\"1.1714557600000.person-00999\"></div></main></body></html>";
    return page;
}

void parse_page(benchmark::State& state)
{
    static const auto page = generated_page();
    std::size_t read = 0;
    for (auto _ : state) {
        auto directory = parse_directory(page, site);
        read = directory.items.size();
        benchmark::DoNotOptimize(directory);
    }
    state.counters["cards"] = double(read);
    state.counters["bytes"] = double(page.size());
}

BENCHMARK(parse_page)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quv::site::people

BENCHMARK_MAIN();
