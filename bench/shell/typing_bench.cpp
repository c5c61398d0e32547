// Typing in the real window: how long after the last key a text field holds
// the whole text, painted, against a plain input added to the same page.
//
// The application runs under WebKitWebDriver in a temporary home, against the
// stand-in site that quv-fake-site serves (the live catalog and what a site
// holds around its one account) in this process, with animations on as a new
// user has them.
// Each field (typing_fields.cpp) is typed in its own view: the sign-in card
// while signed out, the others once signed in. Each try empties the field
// (and the floor), waits until the view has settled (what emptying it
// started is done) and the document has been quiet for a moment, clicks into
// the field with the real pointer and types the text with real key presses
// (XTest) at a fixed pace, 25 or 40 ms a key, without waiting for the page.
// The time runs from the last key, read on the wall clock just before its
// events go to the X server (so the server's and GTK's share of the way is
// counted, as for a real key), to the page's stamp of the frame that first
// shows the whole text (typing_page.h says how it is taken). The floor is a plain
// input added by script over the same view (inside the quick search's
// dialog for that field), typed the same way; field and floor tries take
// turns, so that a passing load weighs on both alike.
//
// Every field is typed at three loads: quiet; busy, every core taken (a
// spinning process per core); and heavy, four spinning processes per core,
// where a key waits behind several others for a core. Per field and pace it
// prints: the median and the worst of the tries; the median time to the
// input event of the last key (keys queued behind the page's work show
// there); the tries that lost keys (the field never held the whole text
// within 10 s, or held other text once the page was quiet); the floor's
// median and worst; the ratio of the medians; the load average then; and
// whether the goal was met: every try within 100 ms quiet and 300 ms busy;
// heavy, where the floor itself takes long, a median within twice the
// floor's. The load average comes first and last, and at each block; a
// summary of every level closes the report.
//
// It needs an X display of its own, large enough for the window's default
// size:
//   QUV_XVFB_SCREEN=1920x1200x24 tests/e2e/under_xvfb.sh build/test/bench/shell/bench_typing
// Options: --tries=N (5 unless given), --fields=NAME,NAME (every field
// unless given), --levels=quiet,busy,heavy (every level unless given),
// --language=en|tr (the page's language, English unless given).

#include <algorithm>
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
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "e2e/busy_cores.h"
#include "e2e/desktop_run.h"
#include "e2e/x_windows.h"
#include "shell/medians.h"
#include "shell/typing_fields.h"
#include "shell/typing_page.h"
#include "stand_in.h"
#include "support/poll.h"

namespace quv::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* window_title = "QUV skills";
constexpr std::chrono::milliseconds paces[] = { 25ms, 40ms };

// A load the fields are typed under, beside whatever else the machine runs.
struct Level {
    const char* name;
    unsigned spinners_per_core;
    // Every try within this; none where only the ratio to the floor counts.
    std::optional<double> goal_ms;
};
constexpr Level levels[] = { { "quiet", 0, 100 }, { "busy", 1, 300 }, { "heavy", 4, std::nullopt } };
// Where the floor itself takes long, a field's median within this many times
// the floor's.
constexpr double ratio_goal = 2;

struct Options {
    int tries { 5 };
    std::set<std::string> fields;
    std::set<std::string> levels;
    std::string language { "en" };
};

struct Try {
    std::optional<double> echo_ms;
    std::optional<double> handled_ms;
    bool lost { false };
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

// One try: `target` is the field's own selector or the floor's.
Try type_once(testing::DesktopRun& run, const TypingField& field, const std::string& target,
    std::chrono::milliseconds pace)
{
    add_floor(run, field.css);
    auto value_of = [](const std::string& css) {
        return "document.querySelector(" + nlohmann::json(css).dump() + ")?.value";
    };
    const std::string settled = "return (" + field.settled + ") && " + value_of(field.css) + " === '' && "
        + value_of(floor_css) + " === '';";
    // Settled, and still so once the page has been quiet: a query can start
    // after the view first looked settled.
    for (int round = 0;; ++round) {
        if (!clear_field(run, field.css) || !clear_field(run, floor_css))
            throw std::runtime_error(field.name + ": the field or the floor is gone");
        if (!run.wait_for(settled, 300))
            throw std::runtime_error(field.name + ": the view did not settle with the field empty");
        wait_until_quiet(run);
        if (run.session->execute(settled) == true)
            break;
        if (round == 4)
            throw std::runtime_error(field.name + ": the view does not stay settled");
    }
    // A dialog that has just opened is still growing into place.
    std::string why_not;
    std::optional<testing::WindowPoint> point;
    testing::poll_tries([&] { return (point = click_point(run, target, why_not)).has_value(); }, 50, 100ms);
    if (!point)
        throw std::runtime_error(field.name + ": no point of " + target + " to click: " + why_not);
    if (!testing::click_at(window_title, *point) || !wait_for_focus(run, target))
        throw std::runtime_error(field.name + ": a click did not focus " + target);
    run.draw_frames();
    watch_for_text(run, target, field.text);
    std::chrono::system_clock::time_point last_key_sent;
    if (!testing::type_text_at_pace(window_title, field.text, pace, std::nullopt, &last_key_sent))
        throw std::runtime_error("cannot type into the window");
    double last_key = wall_clock_ms(last_key_sent);
    auto echo = wait_for_echo(run);
    wait_until_quiet(run);
    auto held = field_text(run, target);
    Try result;
    if (echo.painted_ms)
        result.echo_ms = *echo.painted_ms - last_key;
    if (echo.handled_ms)
        result.handled_ms = *echo.handled_ms - last_key;
    result.lost = !echo.painted_ms || held != field.text;
    if (result.lost)
        std::fprintf(stderr, "  %s (%s): lost keys, holds %s\n", field.name.c_str(), target.c_str(),
            held ? nlohmann::json(*held).dump().c_str() : "nothing");
    return result;
}

struct Summary {
    std::optional<double> median_ms;
    std::optional<double> worst_ms;
    std::optional<double> handled_median_ms;
    int lost { 0 };
};

Summary summarise(const std::vector<Try>& tries)
{
    std::vector<double> echoes;
    std::vector<double> handled;
    Summary summary;
    for (const auto& one : tries) {
        if (one.echo_ms)
            echoes.push_back(*one.echo_ms);
        if (one.handled_ms)
            handled.push_back(*one.handled_ms);
        summary.lost += one.lost ? 1 : 0;
    }
    if (!echoes.empty()) {
        summary.median_ms = median(echoes);
        summary.worst_ms = *std::max_element(echoes.begin(), echoes.end());
    }
    if (!handled.empty())
        summary.handled_median_ms = median(handled);
    return summary;
}

std::string ms(const std::optional<double>& value)
{
    return value ? fmt::format("{:.0f}", *value) : "-";
}

// A field at one pace and load, against its floor.
struct Row {
    std::string field;
    std::chrono::milliseconds pace;
    const Level* level;
    Summary own;
    Summary floor;
    int tries { 0 };
    // The one-minute load average once the row's tries were done.
    double load { 0 };

    std::optional<double> ratio() const
    {
        if (!own.median_ms || !floor.median_ms || *floor.median_ms <= 0)
            return std::nullopt;
        return *own.median_ms / *floor.median_ms;
    }

    bool met() const
    {
        if (own.lost > 0)
            return false;
        if (level->goal_ms)
            return own.worst_ms && *own.worst_ms <= *level->goal_ms;
        auto times = ratio();
        return times && *times <= ratio_goal;
    }
};

std::string ratio_text(const Row& row)
{
    auto times = row.ratio();
    return times ? fmt::format("{:.1f}", *times) : "-";
}

std::string goal_text(const Level& level)
{
    return level.goal_ms ? fmt::format("every try within {:.0f} ms", *level.goal_ms)
                         : fmt::format("median within {:.0f}x the floor's", ratio_goal);
}

double one_minute_load()
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

void print_heading()
{
    std::printf("%-20s %5s %7s %7s %8s %5s %8s %8s %6s %6s  %s\n", "field", "pace", "median", "worst",
        "handled", "lost", "floor", "floor", "ratio", "load", "goal");
    std::printf("%-20s %5s %7s %7s %8s %5s %8s %8s\n", "", "ms", "ms", "ms", "ms", "", "median", "worst");
}

void print_row(const Row& row)
{
    std::printf("%-20s %5lld %7s %7s %8s %2d/%-2d %8s %8s %6s %6.1f  %s\n", row.field.c_str(),
        static_cast<long long>(row.pace.count()), ms(row.own.median_ms).c_str(), ms(row.own.worst_ms).c_str(),
        ms(row.own.handled_median_ms).c_str(), row.own.lost, row.tries, ms(row.floor.median_ms).c_str(),
        ms(row.floor.worst_ms).c_str(), ratio_text(row).c_str(), row.load,
        row.met() ? "met" : ("missed: " + goal_text(*row.level)).c_str());
    if (row.floor.lost > 0)
        std::printf("%-20s the floor lost keys in %d of %d tries\n", "", row.floor.lost, row.tries);
    std::fflush(stdout);
}

void measure(testing::DesktopRun& run, const TypingField& field, const Options& options, const Level& level,
    std::vector<Row>& report)
{
    if (auto failure = field.show(run); !failure.empty())
        throw std::runtime_error(field.name + ": " + failure);
    for (auto pace : paces) {
        std::vector<Try> tries;
        std::vector<Try> floor_tries;
        for (int i = 0; i < options.tries; ++i) {
            tries.push_back(type_once(run, field, field.css, pace));
            floor_tries.push_back(type_once(run, field, floor_css, pace));
        }
        report.push_back({ field.name, pace, &level, summarise(tries), summarise(floor_tries), options.tries,
            one_minute_load() });
        print_row(report.back());
    }
}

// Every selected field that shows signed in (or out), at every selected load.
void measure_block(testing::DesktopRun& run, const Options& options, bool signed_in, std::vector<Row>& report)
{
    std::vector<TypingField> fields;
    for (auto& field : typing_fields(options.language))
        if (field.signed_in == signed_in && (options.fields.empty() || options.fields.contains(field.name)))
            fields.push_back(std::move(field));
    if (fields.empty())
        return;
    for (const auto& level : levels) {
        if (!options.levels.empty() && !options.levels.contains(level.name))
            continue;
        std::optional<testing::BusyCores> cores;
        if (level.spinners_per_core > 0)
            cores.emplace(level.spinners_per_core * std::max(1u, std::thread::hardware_concurrency()));
        std::printf("\n%s, %s (%zu spinning processes; goal: %s); load %s\n",
            signed_in ? "signed in" : "signed out", level.name, cores ? cores->count() : 0,
            goal_text(level).c_str(), load_average().c_str());
        print_heading();
        for (const auto& field : fields)
            measure(run, field, options, level, report);
        std::printf("load at the end of the block %s\n", load_average().c_str());
    }
}

// Every field and pace on one line, its levels side by side: median/worst
// (the floor's median/worst) and the ratio; then the range of the load
// average each level ran at.
void print_summary(const std::vector<Row>& report)
{
    std::printf("\nsummary: median/worst ms (floor median/worst) ratio, per level\n");
    std::vector<std::pair<std::string, std::chrono::milliseconds>> lines;
    for (const auto& row : report)
        if (std::find(lines.begin(), lines.end(), std::pair { row.field, row.pace }) == lines.end())
            lines.emplace_back(row.field, row.pace);
    for (const auto& [field, pace] : lines) {
        std::string line = fmt::format("{:<20} {:>3}", field, pace.count());
        for (const auto& level : levels)
            for (const auto& row : report)
                if (row.field == field && row.pace == pace && row.level == &level)
                    line += fmt::format("  {} {}/{} ({}/{}) {}{}", level.name, ms(row.own.median_ms),
                        ms(row.own.worst_ms), ms(row.floor.median_ms), ms(row.floor.worst_ms), ratio_text(row),
                        row.met() ? "" : " missed");
        std::printf("%s\n", line.c_str());
    }
    for (const auto& level : levels) {
        std::vector<double> loads;
        for (const auto& row : report)
            if (row.level == &level)
                loads.push_back(row.load);
        if (!loads.empty())
            std::printf("%s: load %.1f-%.1f; goal: %s\n", level.name,
                *std::min_element(loads.begin(), loads.end()), *std::max_element(loads.begin(), loads.end()),
                goal_text(level).c_str());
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

Options options_of(int argc, char** argv)
{
    Options options;
    std::optional<std::string> fields;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--tries=", 0) == 0) {
            options.tries = std::atoi(argument.c_str() + 8);
        } else if (argument.rfind("--fields=", 0) == 0) {
            fields = argument.substr(9);
        } else if (argument.rfind("--levels=", 0) == 0) {
            std::set<std::string> known;
            for (const auto& level : levels)
                known.insert(level.name);
            options.levels = names_of(argument.substr(9), known, "level");
        } else if (argument.rfind("--language=", 0) == 0) {
            options.language = argument.substr(11);
        } else {
            throw std::runtime_error("unknown argument " + argument
                + "; --tries=N, --fields=NAME,NAME, --levels=quiet,busy,heavy and --language=en|tr are known");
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

fs::path temporary_home()
{
    std::string pattern = (fs::temp_directory_path() / "quv-typing-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary home");
    return pattern;
}

// The stand-in site, started, and this process's environment pointed at it.
std::unique_ptr<fake_site::StandIn> serve_stand_in(const fs::path& folder)
{
    auto catalog = fake_site::shipped_served_catalog();
    if (!catalog)
        throw std::runtime_error(catalog.error());
    fs::create_directories(folder);
    auto stand_in = std::make_unique<fake_site::StandIn>(
        folder, std::move(*catalog), testing::DesktopRun::account_password, std::string(64, 'w'));
    stand_in->start();
    for (const auto& [name, value] : stand_in->endpoint_variables())
        ::setenv(name.c_str(), value.c_str(), 1);
    return stand_in;
}

void run_benchmark(
    testing::DesktopRun& run, std::unique_ptr<fake_site::StandIn>& stand_in, const Options& options)
{
    run.enter_home(temporary_home(), true);
    stand_in = serve_stand_in(run.home / "peers");
    if (auto failure = run.start_driver(); !failure.empty())
        throw std::runtime_error(failure);
    if (auto failure = run.launch(QUV_SKILLS_PATH); !failure.empty())
        throw std::runtime_error(failure);
    if (!run.show_landing_in(options.language))
        throw std::runtime_error("the landing did not switch to " + options.language);
    auto clock = check_clock(run);
    std::printf("typing echo: ms from the last key to the frame that shows the whole text; %d tries a field "
                "and pace, each against the floor (a plain input on the same view)\n"
                "handled: median ms from the last key to its input event; lost: tries that lost keys; ratio: "
                "median over the floor's; load: the one-minute load average after the row; goal: no key lost, and at "
                "each level as its block says\n",
        options.tries);
    std::printf("the page in %s; load at the start %s; %u cores; the page's clock less ours %.1f ms (read "
                "within %.1f ms)\n",
        options.language == "tr" ? "Turkish" : "English", load_average().c_str(),
        std::thread::hardware_concurrency(), clock.page_minus_ours_ms, clock.round_trip_ms);
    std::vector<Row> report;
    measure_block(run, options, false, report);
    if (auto failure = run.sign_in(); !failure.empty())
        throw std::runtime_error(failure);
    measure_block(run, options, true, report);
    print_summary(report);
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
    // The site goes last, once the application that talks to it has ended.
    std::unique_ptr<quv::fake_site::StandIn> stand_in;
    quv::testing::DesktopRun run;
    int status = 0;
    try {
        run_benchmark(run, stand_in, quv::bench::options_of(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_typing: %s\n", error.what());
        if (run.session && !run.session->stuck().empty())
            std::fprintf(stderr, "WebDriver: %s\n", run.session->stuck().c_str());
        if (run.driver) {
            constexpr std::size_t shown = 4000;
            std::string log = run.driver->standard_error();
            std::fprintf(stderr, "driver and application log (end):\n%s\n",
                (log.size() > shown ? log.substr(log.size() - shown) : log).c_str());
        }
        status = 1;
    }
    run.end();
    return status;
}
