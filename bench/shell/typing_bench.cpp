// Typing in the real window: how long after the last key a text field holds
// the whole text, painted, against a plain input added to the same page,
// and with the window's rule that keeps keys and clicks in order against the
// same window without it.
//
// The application runs twice (typing_windows.h), under WebKitWebDriver in
// temporary homes, against the stand-in site that quv-fake-site serves (the
// live catalog and what a site holds around its one account) in this
// process, with animations on as a new user has them: once with the rule,
// once with QUV_INPUT_ORDER=off. Each field (typing_fields.cpp) is typed in
// its own view: the sign-in card while signed out, the others once signed
// in. A try (typing_try.h) clicks into the field and types its text with
// real key presses at a fixed pace, 25 or 40 ms a key, and measures from
// the last key to the frame that first shows the whole text. The floor is a
// plain input added by script over the same view (inside the quick search's
// dialog for that field), typed the same way in the window with the rule.
// The field in each window and the floor take turns try by try, the two
// windows swapping which comes first every round, so that a passing load
// weighs on all alike.
//
// Every field is typed at four loads: quiet; busy, every core taken (a
// spinning process per core); heavy, four spinning processes per core,
// where a key waits behind several others for a core; and heavy+busy, one
// more spinning process per core on top of the heavy level, as when every
// core is taken again on a desktop that is already busy. The figures and
// goals are typing_report.h's; the load average comes first and last, and
// at each block. The page stamps on the machine's wall clock, not on the
// day the windows' pages are set to; its clock is read against ours in
// each window at the start and after every try, and where the two disagree
// the benchmark says so and stops, printing no figure from them
// (page_time.h). A try that cannot be measured on a loaded machine is
// reported as such and the level goes on; a window that stopped answering
// is started again. Whichever way the benchmark ends, the applications,
// their drivers, the spinning processes and the site end with it
// (ending_on_signal.h for a signal).
//
// It needs an X display of its own, large enough for the window's default
// size:
//   QUV_XVFB_SCREEN=1920x1200x24 tests/e2e/under_xvfb.sh build/test/bench/shell/bench_typing
// Options: --tries=N (9 unless given), --fields=NAME,NAME (every field
// unless given), --levels=quiet,busy,heavy,heavy+busy (every level unless
// given), --paces=MS,MS (25 and 40 unless given),
// --language=en|tr (the page's language, English unless given), --control
// (both windows keep the rule: how far with/without strays by chance).

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/files/remove_on_exit.h"
#include "e2e/busy_cores.h"
#include "e2e/desktop_run.h"
#include "shell/ending_on_signal.h"
#include "shell/page_time.h"
#include "shell/typing_fields.h"
#include "shell/typing_page.h"
#include "shell/typing_report.h"
#include "shell/typing_try.h"
#include "shell/typing_windows.h"
#include "stand_in.h"

namespace quv::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds default_paces[] = { 25ms, 40ms };

// A load the fields are typed under, beside whatever else the machine runs.
struct Level {
    const char* name;
    unsigned spinners_per_core;
};
constexpr Level levels[] = { { "quiet", 0 }, { "busy", 1 }, { "heavy", 4 }, { "heavy+busy", 5 } };

// The order of a round's tries, swapped every other round: the window that
// typed last types first in the next round, so the windows switch once a
// round and neither always types first after the switch.
constexpr std::array<Typing, 3> even_round { Typing::with_rule, Typing::floor, Typing::without_rule };
constexpr std::array<Typing, 3> odd_round { Typing::without_rule, Typing::with_rule, Typing::floor };

struct Options {
    int tries { 9 };
    std::vector<std::chrono::milliseconds> paces { std::begin(default_paces), std::end(default_paces) };
    std::set<std::string> fields;
    std::set<std::string> levels;
    std::string language { "en" };
    bool control { false };
};

std::string load_average()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double one_minute_load()
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// One try in the window it belongs to, shown for it; one that cannot be
// measured leaves that window to show the field's view afresh (and to start
// again first, if it no longer answers).
TypingTry attempt(TypingWindows& windows, const TypingField& field, Typing typing, std::chrono::milliseconds pace)
{
    const Rule rule = typing == Typing::without_rule ? Rule::off : Rule::kept;
    testing::DesktopRun& run = windows.use(rule);
    TypingTry result;
    if (windows.view(rule) != field.name) {
        if (auto failure = field.show(run); !failure.empty())
            result.unmeasured = "the view did not show: " + failure;
        else
            windows.view(rule) = field.name;
    }
    if (result.unmeasured.empty())
        result = type_once(run, field, typing == Typing::floor ? floor_css : field.css, pace);
    if (!result.unmeasured.empty()) {
        std::fprintf(stderr, "  %s at %lld ms, %s: not measured: %s\n", field.name.c_str(),
            static_cast<long long>(pace.count()), typing == Typing::floor ? "floor" : TypingWindows::name_of(rule),
            result.unmeasured.c_str());
        windows.view(rule).clear();
    }
    return result;
}

// The page's clock less ours in `rule`'s window, which must agree before
// any try (page_time.h); every try checks it again.
ClockCheck agreeing_clock(TypingWindows& windows, Rule rule)
{
    auto clock = require_one_clock(windows.use(rule), TypingWindows::name_of(rule));
    if (!clock)
        throw std::runtime_error(fmt::format("the window {} gave no time", TypingWindows::name_of(rule)));
    return *clock;
}

void measure(TypingWindows& windows, const TypingField& field, const Options& options, const Level& level,
    std::vector<Row>& report)
{
    for (auto pace : options.paces) {
        std::vector<Round> rounds(static_cast<std::size_t>(options.tries));
        for (std::size_t i = 0; i < rounds.size(); ++i)
            for (Typing typing : i % 2 == 0 ? even_round : odd_round)
                rounds[i][static_cast<std::size_t>(typing)] = attempt(windows, field, typing, pace);
        report.push_back(summarise(field.name, pace, level.name, rounds, one_minute_load()));
        print_row(report.back());
    }
}

std::vector<TypingField> selected_fields(const Options& options, bool signed_in)
{
    std::vector<TypingField> fields;
    for (auto& field : typing_fields(options.language))
        if (field.signed_in == signed_in && (options.fields.empty() || options.fields.contains(field.name)))
            fields.push_back(std::move(field));
    return fields;
}

// Every selected field that shows signed in (or out), at every selected load.
void measure_block(TypingWindows& windows, const Options& options, bool signed_in, std::vector<Row>& report)
{
    auto fields = selected_fields(options, signed_in);
    if (fields.empty())
        return;
    for (const auto& level : levels) {
        if (!options.levels.empty() && !options.levels.contains(level.name))
            continue;
        std::optional<testing::BusyCores> cores;
        if (level.spinners_per_core > 0) {
            auto starting = EndingOnSignal::starting();
            cores.emplace(level.spinners_per_core * std::max(1u, std::thread::hardware_concurrency()));
        }
        std::printf("\n%s, %s (%zu spinning processes); load %s\n", signed_in ? "signed in" : "signed out",
            level.name, cores ? cores->count() : 0, load_average().c_str());
        print_heading();
        for (const auto& field : fields)
            measure(windows, field, options, level, report);
        std::printf("load at the end of the block %s\n", load_average().c_str());
    }
}

// The names of a comma-separated list; a name that is not `known` is refused.
std::set<std::string> names_of(const std::string& list, const std::set<std::string>& known, const char* what)
{
    std::set<std::string> names;
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        if (!known.contains(name))
            throw std::runtime_error(fmt::format("no {} is named {}", what, name));
        names.insert(name);
    }
    return names;
}

// The paces of a comma-separated list of milliseconds a key, each at least 1.
std::vector<std::chrono::milliseconds> paces_of(const std::string& list)
{
    std::vector<std::chrono::milliseconds> paces;
    std::stringstream in(list);
    for (std::string pace; std::getline(in, pace, ',');) {
        const int ms = std::atoi(pace.c_str());
        if (ms < 1 || std::to_string(ms) != pace)
            throw std::runtime_error("--paces takes milliseconds a key, each at least 1, not " + pace);
        paces.emplace_back(ms);
    }
    if (paces.empty())
        throw std::runtime_error("--paces needs at least one pace");
    return paces;
}

Options options_of(int argc, char** argv)
{
    Options options;
    std::optional<std::string> fields;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--tries=", 0) == 0) {
            options.tries = std::atoi(argument.c_str() + 8);
        } else if (argument.rfind("--paces=", 0) == 0) {
            options.paces = paces_of(argument.substr(8));
        } else if (argument.rfind("--fields=", 0) == 0) {
            fields = argument.substr(9);
        } else if (argument.rfind("--levels=", 0) == 0) {
            std::set<std::string> known;
            for (const auto& level : levels)
                known.insert(level.name);
            options.levels = names_of(argument.substr(9), known, "level");
        } else if (argument.rfind("--language=", 0) == 0) {
            options.language = argument.substr(11);
        } else if (argument == "--control") {
            options.control = true;
        } else {
            throw std::runtime_error("unknown argument " + argument
                + "; --tries=N, --paces=MS,MS, --fields=NAME,NAME, --levels=quiet,busy,heavy,heavy+busy, "
                  "--language=en|tr and --control are known");
        }
    }
    if (options.tries < 1)
        throw std::runtime_error("--tries needs a count of at least 1");
    if (options.language != "en" && options.language != "tr")
        throw std::runtime_error("--language is en or tr");
    if (fields) {
        std::set<std::string> known;
        for (const auto& field : typing_fields(options.language))
            known.insert(field.name);
        options.fields = names_of(*fields, known, "field");
    }
    return options;
}

core::RemoveOnExit temporary_folder()
{
    std::string pattern = (fs::temp_directory_path() / "quv-typing-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    return core::RemoveOnExit(pattern);
}

std::unique_ptr<fake_site::StandIn> serve_stand_in(const fs::path& folder)
{
    auto catalog = fake_site::shipped_served_catalog();
    if (!catalog)
        throw std::runtime_error(catalog.error());
    fs::create_directories(folder);
    auto stand_in = std::make_unique<fake_site::StandIn>(
        folder, std::move(*catalog), testing::DesktopRun::account_password, std::string(64, 'w'));
    stand_in->start();
    return stand_in;
}

void run_benchmark(const fs::path& folder, const Options& options)
{
    // The windows end before the site they talk to.
    auto stand_in = serve_stand_in(folder / "peers");
    TypingWindows windows(
        { QUV_SKILLS_PATH, folder, stand_in->endpoint_variables(), options.language, options.control });
    windows.start();
    const std::array<std::pair<Rule, ClockCheck>, 2> clocks {
        { { Rule::kept, agreeing_clock(windows, Rule::kept) }, { Rule::off, agreeing_clock(windows, Rule::off) } }
    };
    print_legend(options.tries);
    if (options.control)
        std::printf("a control run: the window \"without\" the rule keeps it too; with/without shows how far two "
                    "windows stray when nothing differs\n");
    std::printf("the page in %s; load at the start %s; %u cores\n", options.language == "tr" ? "Turkish" : "English",
        load_average().c_str(), std::thread::hardware_concurrency());
    for (const auto& [rule, clock] : clocks)
        std::printf("the page's clock less ours %s: %.1f ms (read within %.1f ms)\n", TypingWindows::name_of(rule),
            clock.page_minus_ours_ms, clock.round_trip_ms);
    std::vector<Row> report;
    measure_block(windows, options, false, report);
    if (!selected_fields(options, true).empty()) {
        windows.sign_in();
        measure_block(windows, options, true, report);
    }
    std::vector<std::string> level_names;
    for (const auto& level : levels)
        if (options.levels.empty() || options.levels.contains(level.name))
            level_names.push_back(level.name);
    print_summary(report, level_names);
    std::printf("\nload at the end %s\n", load_average().c_str());
}

} // namespace
} // namespace quv::bench

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_typing needs an X display: run it under tests/e2e/under_xvfb.sh\n");
        return 2;
    }
    try {
        auto options = quv::bench::options_of(argc, argv);
        auto folder = quv::bench::temporary_folder();
        quv::bench::EndingOnSignal ending(folder.path());
        quv::bench::run_benchmark(folder.path(), options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_typing: %s\n", error.what());
        return 1;
    }
    return 0;
}
