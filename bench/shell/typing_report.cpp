/*
 * Turns the tries of each field, pace and level into a Row of medians, quartiles and counts, and
 * prints the rows as a table and then a summary per level. The public summarise() reduces the
 * rounds once for each typing and also pairs the two windows round by round; Row's methods derive
 * the ratios and the verdict from that on demand. A figure that could not be had stays an empty
 * optional all the way, prints as "-", and makes a goal that needs it count as missed. The goals
 * are tested on unrounded values, so a ratio of 2.04 prints as 2.0 and still misses.
 */
#include "shell/typing_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "shell/medians.h"

namespace quv::bench {
namespace {

// The texts print this goal without decimals and the next with one, so a goal of 2.5 would need
// other formats there too.
constexpr double ratio_goal = 2;
constexpr double with_without_goal = 1.2;

// The enum's values are the positions in a Round and in Row::summaries, so its order and that of
// `typings` must stay the same.
std::size_t index(Typing typing) { return static_cast<std::size_t>(typing); }

// An unmeasured try counts only as such and adds to no other figure. A measured one may still lack
// an echo or a handled time, so the medians can rest on fewer tries than `measured` says.
Summary summarise(const std::vector<Round>& rounds, Typing typing)
{
    std::vector<double> echoes;
    std::vector<double> handled;
    Summary summary;
    for (const auto& round : rounds) {
        const TypingTry& one = round[index(typing)];
        if (!one.unmeasured.empty()) {
            ++summary.unmeasured;
            continue;
        }
        ++summary.measured;
        summary.lost += one.lost ? 1 : 0;
        if (one.echo_ms)
            echoes.push_back(*one.echo_ms);
        if (one.handled_ms)
            handled.push_back(*one.handled_ms);
    }
    if (!echoes.empty()) {
        summary.median_ms = median(echoes);
        summary.worst_ms = *std::max_element(echoes.begin(), echoes.end());
        // Of an odd count the middle try belongs to neither half.
        std::sort(echoes.begin(), echoes.end());
        // The halves are taken from the sorted echoes. With 10, 20, 30, 40, 50, 60 and 70, `half`
        // is 3, the 40 is left out, and the quartiles are 20 and 60. A single echo makes `half` 0;
        // raising it to 1 makes that echo both quartiles instead of taking the median of nothing.
        const auto half = std::ptrdiff_t(echoes.size() / 2);
        summary.lower_quartile_ms
            = median({ echoes.begin(), echoes.begin() + std::max<std::ptrdiff_t>(half, 1) });
        summary.upper_quartile_ms
            = median({ echoes.end() - std::max<std::ptrdiff_t>(half, 1), echoes.end() });
    }
    if (!handled.empty())
        summary.handled_median_ms = median(handled);
    return summary;
}

std::optional<double> quotient(const std::optional<double>& over, const std::optional<double>& under)
{
    // A median of zero below the line gives none, not an infinite ratio.
    if (!over || !under || *under <= 0)
        return std::nullopt;
    return *over / *under;
}

std::string ms(const std::optional<double>& value) { return value ? fmt::format("{:.0f}", *value) : "-"; }

std::string times(const std::optional<double>& value, int decimals)
{
    return value ? fmt::format("{:.{}f}", *value, decimals) : "-";
}

std::string goals_text(const Row& row)
{
    if (row.met())
        return "met";
    std::vector<std::string> missed;
    if (!row.ratio())
        missed.push_back("no ratio to the floor");
    else if (*row.ratio() > ratio_goal)
        missed.push_back(fmt::format("over {:.0f}x the floor", ratio_goal));
    if (!row.with_without())
        missed.push_back("no ratio with/without");
    else if (*row.with_without() > with_without_goal)
        missed.push_back(fmt::format("with/without over {:.1f}x", with_without_goal));
    if (row.lost_keys())
        missed.push_back("keys lost");
    return "missed: " + fmt::format("{}", fmt::join(missed, ", "));
}

std::string lost_text(const Summary& summary) { return fmt::format("{}/{}", summary.lost, summary.measured); }

} // namespace

std::optional<double> Row::ratio() const { return quotient(of(Typing::with_rule).median_ms, of(Typing::floor).median_ms); }

std::optional<double> Row::with_without() const
{
    return quotient(of(Typing::with_rule).median_ms, of(Typing::without_rule).median_ms);
}

// With a floor median of 20 ms and quartiles of 16 and 26 ms, this gives "0.8-1.3". A wide spread
// means that the ratio to the floor is itself uncertain.
std::string Row::floor_spread() const
{
    const Summary& floor = of(Typing::floor);
    auto lower = quotient(floor.lower_quartile_ms, floor.median_ms);
    auto upper = quotient(floor.upper_quartile_ms, floor.median_ms);
    if (!lower || !upper)
        return "-";
    return fmt::format("{:.1f}-{:.1f}", *lower, *upper);
}

// A difference of exactly zero does not count as slower.
int Row::slower_with_rule() const
{
    return static_cast<int>(std::count_if(
        with_less_without_ms.begin(), with_less_without_ms.end(), [](double difference) { return difference > 0; }));
}

// The floor counts too: a key lost in the plain input makes the row miss its goals just as one
// lost in the field does.
bool Row::lost_keys() const
{
    return std::any_of(typings.begin(), typings.end(), [&](Typing typing) { return of(typing).lost > 0; });
}

// A missing ratio fails the row, and a ratio equal to its goal passes. Each optional is tested
// before it is read, so the order within each pair has to stay.
bool Row::met() const
{
    return !lost_keys() && ratio() && *ratio() <= ratio_goal && with_without()
        && *with_without() <= with_without_goal;
}

Row summarise(std::string field, std::chrono::milliseconds pace, std::string level, const std::vector<Round>& rounds,
    double load)
{
    // Filled by position, so the values must follow the order of Row's members; the two empty
    // braces are the summaries and the differences, set below.
    Row row { std::move(field), pace, std::move(level), {}, {}, load };
    for (Typing typing : typings)
        row.summaries[index(typing)] = summarise(rounds, typing);
    for (const auto& round : rounds) {
        const auto& with = round[index(Typing::with_rule)];
        const auto& without = round[index(Typing::without_rule)];
        // The two tries are compared within their own round, so a round lacking either echo is
        // left out whole. An echo of 48 ms with the rule and 40 ms without adds 8; a negative
        // value means that the rule was faster.
        if (with.unmeasured.empty() && without.unmeasured.empty() && with.echo_ms && without.echo_ms)
            row.with_less_without_ms.push_back(*with.echo_ms - *without.echo_ms);
    }
    return row;
}

void print_legend(int tries)
{
    std::printf(
        "typing echo: ms from the last key to the frame that shows the whole text; %d rounds a field, "
        "pace and level,\neach round one try in the window with the rule, one in the window without it "
        "(QUV_INPUT_ORDER=off), and one of\nthe floor (a plain input on the same view) in the window with "
        "the rule, the two windows taking turns\nhandled: median ms from the last key to its input event; "
        "lost: tries that lost keys of those measured;\nspread: the floor's quartiles over its median, how "
        "far the plain input strays by itself;\nfield/floor: the median with the rule over the floor's; "
        "with/without: the median with the rule over the one\nwithout; slower: rounds where the field was "
        "slower with the rule, of those measured in both windows;\nload: the one-minute load average after "
        "the row; goals: within %.0fx the floor, with/without within %.1fx,\nno key lost\n",
        tries, ratio_goal, with_without_goal);
}

// The widths here and in print_row() must change together. The group titles span their columns and
// the spaces between: 6 + 6 + 7 + 5 and three spaces make 27 for a window, 6 + 6 + 7 and two
// spaces make 21 for the floor.
void print_heading()
{
    std::printf("%-22s %4s | %-27s | %-27s | %-21s | %6s %7s %7s | %5s  %s\n", "", "", "with the rule",
        "without the rule", "floor", "field/", "with/", "slower", "", "");
    std::printf("%-22s %4s | %6s %6s %7s %5s | %6s %6s %7s %5s | %6s %6s %7s | %6s %7s %7s | %5s  %s\n",
        "field", "pace", "median", "worst", "handled", "lost", "median", "worst", "handled", "lost", "median",
        "worst", "spread", "floor", "without", "w. rule", "load", "goals");
}

void print_row(const Row& row)
{
    const Summary& with = row.of(Typing::with_rule);
    const Summary& without = row.of(Typing::without_rule);
    const Summary& floor = row.of(Typing::floor);
    // The strings behind the c_str() calls are temporaries that live until printf returns, so the
    // pointers hold for this call but could not be stored before it.
    std::printf("%-22s %4lld | %6s %6s %7s %5s | %6s %6s %7s %5s | %6s %6s %7s | %6s %7s %7s | %5.1f  %s\n",
        row.field.c_str(), static_cast<long long>(row.pace.count()), ms(with.median_ms).c_str(),
        ms(with.worst_ms).c_str(), ms(with.handled_median_ms).c_str(), lost_text(with).c_str(),
        ms(without.median_ms).c_str(), ms(without.worst_ms).c_str(), ms(without.handled_median_ms).c_str(),
        lost_text(without).c_str(), ms(floor.median_ms).c_str(), ms(floor.worst_ms).c_str(),
        row.floor_spread().c_str(), times(row.ratio(), 1).c_str(), times(row.with_without(), 2).c_str(),
        fmt::format("{}/{}", row.slower_with_rule(), row.with_less_without_ms.size()).c_str(), row.load,
        goals_text(row).c_str());
    // Printed only when there is something to tell, so a row without such tries stays one line.
    if (with.unmeasured + without.unmeasured + floor.unmeasured > 0)
        std::printf("%-22s      tries not measured: %d with the rule, %d without, %d of the floor\n", "",
            with.unmeasured, without.unmeasured, floor.unmeasured);
    // Shows the row at once even when the output goes to a file or a pipe, where it would
    // otherwise wait in the buffer.
    std::fflush(stdout);
}

void print_summary(const std::vector<Row>& report, const std::vector<std::string>& levels)
{
    std::printf("\nsummary: per level, the field's median over the floor's (goal: at most %.0f), the floor's "
                "spread, with the rule\nover without (goal: at most %.1f), and tries that lost keys with the "
                "rule/without/of the floor\n",
        ratio_goal, with_without_goal);
    std::string heading = fmt::format("{:<22} {:>4}", "field", "pace");
    // A cell is at least 32 wide. The column names and the colon with its space take 24, so a
    // level's name of over 8 characters pushes the headings after it out of line.
    for (const auto& level : levels)
        heading += fmt::format("   {:<32}", level + ": ratio spread w/wo lost");
    std::printf("%s\n", heading.c_str());
    std::vector<std::pair<std::string, std::chrono::milliseconds>> lines;
    // Collects each pair of field and pace once, in the order in which the report first has it, so
    // the rows of several levels share a line.
    for (const auto& row : report)
        if (std::find(lines.begin(), lines.end(), std::pair { row.field, row.pace }) == lines.end())
            lines.emplace_back(row.field, row.pace);
    for (const auto& [field, pace] : lines) {
        std::string line = fmt::format("{:<22} {:>4}", field, pace.count());
        for (const auto& level : levels) {
            // Takes the first row that matches; a level with no row for this field and pace keeps
            // "-", which holds the columns in place.
            auto row = std::find_if(report.begin(), report.end(),
                [&](const Row& one) { return one.field == field && one.pace == pace && one.level == level; });
            std::string cell = "-";
            if (row != report.end())
                cell = fmt::format("{:>5} {:>7} {:>5} {}/{}/{}{}", times(row->ratio(), 1),
                    row->floor_spread(), times(row->with_without(), 2), row->of(Typing::with_rule).lost,
                    row->of(Typing::without_rule).lost, row->of(Typing::floor).lost, row->met() ? "" : " *");
            line += fmt::format("   {:<32}", cell);
        }
        std::printf("%s\n", line.c_str());
    }
    std::printf("(* a goal missed)\n");
    for (const auto& level : levels) {
        std::vector<double> loads;
        std::vector<double> differences;
        int met = 0;
        int slower = 0;
        // Pools rounds, not rows: a row with 30 paired rounds weighs three times as much in the
        // median as one with 10. `slower` and `differences` come from the same lists, so the
        // printed count is a share of the printed total.
        for (const auto& row : report)
            if (row.level == level) {
                loads.push_back(row.load);
                met += row.met() ? 1 : 0;
                slower += row.slower_with_rule();
                differences.insert(
                    differences.end(), row.with_less_without_ms.begin(), row.with_less_without_ms.end());
            }
        // A level without rows has no smallest or largest load to read, so it gets no line.
        if (loads.empty())
            continue;
        // `loads` holds one entry per row, so its size is the number of rows. The sign is always
        // printed: +3 ms means that the field was slower with the rule.
        std::printf("%s: load %.1f-%.1f; goals met in %d of %zu rows; slower with the rule in %d of %zu rounds, "
                    "by a median of %+.0f ms\n",
            level.c_str(), *std::min_element(loads.begin(), loads.end()),
            *std::max_element(loads.begin(), loads.end()), met, loads.size(), slower, differences.size(),
            median(differences));
    }
    std::fflush(stdout);
}

} // namespace quv::bench
