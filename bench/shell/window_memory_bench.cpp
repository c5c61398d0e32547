// The main process's memory in the window, against a bare WebKitGTK window
// (quv-bare-webview) showing the same embedded front end: each run starts
// the application in a fresh temporary home with the site on a closed
// loopback port (the page then shows the compiled-in catalog), waits until
// the application and its page are idle, reads smaps_rollup, ends
// it, and does the same with the bare window. The runs come in pairs so that
// a busy machine weighs on both alike; the figures are the medians.
//
// Counters: rss and pss of each main process, the application's main
// process above the bare one, and the PSS of all processes (the main one
// with WebKit's web and network processes) as a ratio.
//
// It needs an X display of its own, at least 1500x980 so that both windows
// open at the application's default size:
//   QUV_XVFB_SCREEN=1920x1200x24 tests/e2e/under_xvfb.sh build/test/bench/shell/bench_window_memory

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/files/remove_on_exit.h"
#include "e2e/child_process.h"
#include "shell/medians.h"
#include "shell/process_memory.h"

namespace quv::bench {
namespace {

using namespace std::chrono_literals;

// The main window's size when the screen has room for it.
constexpr int window_width = 1500;
constexpr int window_height = 980;

// Idle: over the last quiet period the main process used less than this
// share of one core, and the RSS of all its processes moved by less than
// this much. (CPU alone will not do for the web process: the page's own
// timers keep it lightly busy in both programs; its RSS settles once the
// page is drawn.)
constexpr double idle_cpu_share = 0.03;
constexpr double settled_rss_mib = 2;
constexpr auto quiet_period = 3s;
constexpr auto sample_every = 500ms;
constexpr auto settle_at_least = 5s;
constexpr auto give_up_after = 120s;

struct Sample {
    MemoryFigures main;
    double all_pss_mib { 0 };
};

core::RemoveOnExit temporary_home()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quv-memory-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary home");
    return core::RemoveOnExit(pattern);
}

// Both programs see the same environment: a fresh home, no session bus (so
// no keyring is reached), animations off as a user can set them (the page
// then keeps its scenes still and goes idle), and no site.
void enter_home(const std::filesystem::path& home)
{
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("QUV_SITE_URL", "https://127.0.0.1:9", 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::filesystem::create_directories(home / ".config/gtk-3.0");
    std::ofstream(home / ".config/gtk-3.0/settings.ini") << "[Settings]\ngtk-enable-animations=false\n";
}

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Starts the program in a fresh home, waits until it and its page are idle
// and samples it.
Sample measure(std::vector<std::string> command)
{
    auto home = temporary_home();
    enter_home(home.path());
    testing::ChildProcess program(std::move(command), home.path() / "stderr.log");
    if (!program.started())
        throw std::runtime_error("cannot start the program");
    pid_t main_process = program.pid();
    auto started = std::chrono::steady_clock::now();
    std::vector<std::pair<double, double>> history; // main CPU seconds, RSS of all
    const auto samples_per_quiet = std::size_t(quiet_period / sample_every);
    for (;;) {
        std::this_thread::sleep_for(sample_every);
        if (program.wait_for_exit(0ms))
            throw std::runtime_error("the program ended early: " + program.standard_error());
        auto tree = process_tree(main_process);
        double rss_of_all = 0;
        for (pid_t process : tree)
            rss_of_all += memory_of(process).rss_mib;
        // Nothing is drawn before both WebKit processes (network and web) run.
        history.emplace_back(cpu_seconds(main_process), tree.size() >= 3 ? rss_of_all : 0);
        auto elapsed = std::chrono::steady_clock::now() - started;
        if (elapsed > give_up_after)
            throw std::runtime_error(fmt::format("not idle after {} s", seconds(elapsed)));
        if (elapsed < settle_at_least || history.size() <= samples_per_quiet)
            continue;
        const auto& before = history[history.size() - 1 - samples_per_quiet];
        const auto& now = history.back();
        double cpu_share = (now.first - before.first) / seconds(quiet_period);
        if (cpu_share < idle_cpu_share && before.second > 0
            && std::abs(now.second - before.second) < settled_rss_mib) {
            Sample sample { memory_of(main_process), 0 };
            for (pid_t process : process_tree(main_process))
                sample.all_pss_mib += memory_of(process).pss_mib;
            return sample;
        }
    }
}

void application_against_bare_webview(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: run it under tests/e2e/under_xvfb.sh");
        return;
    }
    Medians figures;
    try {
        for (auto _ : state) {
            auto app = measure({ QUV_SKILLS_PATH });
            auto bare = measure(
                { QUV_BARE_WEBVIEW_PATH, std::to_string(window_width), std::to_string(window_height) });
            figures.add("app_rss_mib", app.main.rss_mib);
            figures.add("app_pss_mib", app.main.pss_mib);
            figures.add("app_anon_mib", app.main.anonymous_mib);
            figures.add("bare_rss_mib", bare.main.rss_mib);
            figures.add("bare_pss_mib", bare.main.pss_mib);
            figures.add("bare_anon_mib", bare.main.anonymous_mib);
            figures.add("rss_above_bare_mib", app.main.rss_mib - bare.main.rss_mib);
            figures.add("pss_above_bare_mib", app.main.pss_mib - bare.main.pss_mib);
            figures.add("all_pss_ratio", app.all_pss_mib / bare.all_pss_mib);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    figures.report(state);
}

} // namespace
} // namespace quv::bench

BENCHMARK(quv::bench::application_against_bare_webview)->Iterations(5)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
