#pragma once

// The typing benchmark's figures. A row is one field at one pace and load:
// its tries in rounds, each round one try of the field in the window with
// the rule, one in the window without it, and one of the floor (the plain
// input) in the window with the rule. Per row it prints the medians and
// worst of each, the median time to the last key's input event, the tries
// that lost keys or could not be measured, the field's median over the
// floor's (with the rule), the median with the rule over the one without,
// in how many rounds the field was slower with the rule, the load, and the
// goals: the field within 2x the floor, with/without within 1.2x, no key
// lost. The summary lists those ratios for every row, level by level, and
// pools the rounds of each level.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "shell/typing_try.h"

namespace quv::bench {

enum class Typing { with_rule, without_rule, floor };
inline constexpr std::array<Typing, 3> typings { Typing::with_rule, Typing::without_rule, Typing::floor };

// One try of each typing.
using Round = std::array<TypingTry, typings.size()>;

struct Summary {
    std::optional<double> median_ms;
    std::optional<double> worst_ms;
    std::optional<double> handled_median_ms;
    // The medians of the lower and of the upper half of the tries.
    std::optional<double> lower_quartile_ms;
    std::optional<double> upper_quartile_ms;
    int measured { 0 };
    int lost { 0 };
    int unmeasured { 0 };
};

struct Row {
    std::string field;
    std::chrono::milliseconds pace { 0 };
    std::string level;
    std::array<Summary, typings.size()> summaries;
    // Per round where both windows' tries were measured, the field's time
    // with the rule less its time without.
    std::vector<double> with_less_without_ms;
    // The one-minute load average once the row's tries were done.
    double load { 0 };

    const Summary& of(Typing typing) const { return summaries[static_cast<std::size_t>(typing)]; }
    std::optional<double> ratio() const;
    // The floor's quartiles over its median, as text ("0.8-1.3").
    std::string floor_spread() const;
    std::optional<double> with_without() const;
    // Whether a try of any typing lost keys.
    bool lost_keys() const;
    bool met() const;
    int slower_with_rule() const;
};

Row summarise(std::string field, std::chrono::milliseconds pace, std::string level, const std::vector<Round>& rounds,
    double load);

// What the columns mean, once at the start.
void print_legend(int tries);
void print_heading();
void print_row(const Row& row);
// Every row's ratios and lost keys, its levels side by side in `levels`'
// order; then, per level, the range of the load, how many rows met the
// goals, and over every round of the level, how many were slower with the
// rule and the median of the differences: a cost of the rule shows there
// even where single rows of a few frames' time stray either way.
void print_summary(const std::vector<Row>& report, const std::vector<std::string>& levels);

} // namespace quv::bench
