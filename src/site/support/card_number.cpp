#include "site/support/card_number.h"

#include "site/support/iban.h"

#include "util/text/classes.h"
#include "util/text/fold.h"
#include "util/text/utf8.h"
#include "util/url/percent.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quv::site::support {

namespace {

constexpr std::size_t shortest_card = 13;
constexpr std::size_t longest_card = 19;
// "4111 - 1111" is the widest join people type between two groups; a line
// break from a form ("\r\n") fits too.
constexpr std::size_t longest_join = 3;
// Groups shorter than this belong to dates and phone numbers too.
constexpr std::size_t shortest_group = 3;

// A run of digits of a chain, with what joins it to the run before: the
// join's characters other than blanks within a line.
struct Group {
    std::string digits;
    std::u32string mark_before;
};

// A digit of a chain: its group, and its place in the group.
struct Position {
    std::size_t group;
    std::size_t offset;
};

bool passes_luhn(std::string_view digits)
{
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int value = *it - '0';
        if (doubled) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool is_card(std::string_view digits)
{
    return digits.size() >= shortest_card && digits.size() <= longest_card && passes_luhn(digits);
}

// A blank within a line: a space of any width, a tab, and "+", a blank
// inside an address. Line breaks mark where a group ends as a dash does.
bool blank(char32_t c)
{
    return c == U'+' || c == U'\t' || util::text::classes::is_space_separator(c);
}

// Blanks of any kind (a tab from a spreadsheet, a line break from a form),
// dashes, dots, slashes, "+" (a blank inside an address), and characters the
// shared table's Unicode version does not know yet, which may be a newer
// script's dash: the page reads them by the same table.
bool joins_groups(char32_t c)
{
    return c == U'.' || c == U'/' || c == U'\u2212' || blank(c) || util::text::classes::is_white_space(c)
        || util::text::classes::is_dash(c) || !util::text::classes::is_assigned(c);
}

struct Stretch {
    bool card = false;
    // Where the digits after the 19th begin, when the stretch has 19 and
    // more follow.
    std::optional<Position> next;
};

// Tests the stretch of neighbouring groups that begins at `from`, at every
// group's end while it holds at most 19 digits, and its first 19 digits when
// it goes on beyond them. Groups of one or two digits belong to dates and
// phone numbers too, so a stretch with one before its last group counts
// only when one mark joins all its groups ("41 11 11 ...", but not the end
// of one phone number and the start of the next).
Stretch read_stretch(const std::vector<Group>& groups, Position from)
{
    std::string digits;
    bool short_inner_group = false;
    bool one_mark = true;
    std::size_t taken_before = 0;
    for (auto last = from.group; last < groups.size() && digits.size() < longest_card; ++last) {
        if (last > from.group) {
            short_inner_group |= taken_before < shortest_group;
            one_mark &= groups[last].mark_before == groups[from.group + 1].mark_before;
        }
        std::size_t offset = last == from.group ? from.offset : 0;
        auto taken = std::string_view(groups[last].digits).substr(offset);
        bool counts = one_mark || !short_inner_group;
        std::size_t room = longest_card - digits.size();
        if (taken.size() >= room) {
            digits += taken.substr(0, room);
            if (counts && is_card(digits))
                return { true, std::nullopt };
            if (taken.size() > room)
                return { false, Position { last, offset + room } };
            if (last + 1 < groups.size())
                return { false, Position { last + 1, 0 } };
            return {};
        }
        digits += taken;
        if (counts && is_card(digits))
            return { true, std::nullopt };
        taken_before = taken.size();
    }
    return {};
}

// Whether a stretch may begin at the group. The chain's first group begins
// one; a later group does when it is set apart from the group before it by
// its length or by the marks around it, so that it reads as the start of
// another number ("ref 12 4111 1111 ...", "I paid 20 4111 ..."). The groups
// of one long number written in even groups (a tracking number in groups of
// four) read as that number, 19 digits at a time, as a single run is read.
bool begins_number(const std::vector<Group>& groups, std::size_t group)
{
    if (group == 0)
        return true;
    bool other_length = groups[group].digits.size() != groups[group - 1].digits.size();
    bool other_mark = group + 1 < groups.size() && groups[group + 1].mark_before != groups[group].mark_before;
    return other_length || other_mark;
}

// Tries the stretches that begin at every group that begins a number, so
// that the numbers written before or after a card (an amount, an order
// number, the CVV) cannot hide it and no way of grouping its digits lets it
// through; the digits after a stretch's 19th begin a new one. Stretches from
// different groups often stop at the same digit, which is read once.
bool chain_holds_card(const std::vector<Group>& groups)
{
    // Where each group's first digit stands among the chain's digits, and
    // the digits a stretch began at.
    std::vector<std::size_t> first_digit;
    first_digit.reserve(groups.size());
    std::size_t digits = 0;
    for (const auto& group : groups) {
        first_digit.push_back(digits);
        digits += group.digits.size();
    }
    std::vector<bool> started(digits);
    for (std::size_t first = 0; first < groups.size(); ++first) {
        if (!begins_number(groups, first))
            continue;
        for (std::optional<Position> from = Position { first, 0 };
             from && !started[first_digit[from->group] + from->offset];) {
            started[first_digit[from->group] + from->offset] = true;
            auto stretch = read_stretch(groups, *from);
            if (stretch.card)
                return true;
            from = stretch.next;
        }
    }
    return false;
}

} // namespace

bool card_like(std::string_view text)
{
    std::string folded
        = without_ibans(util::text::fold_for_matching(util::url::percent_decode_characters(text)));
    std::vector<Group> chain;
    std::string group;
    std::u32string mark;
    std::size_t joins = 0;
    auto end_chain = [&] {
        bool card = chain_holds_card(chain);
        chain.clear();
        mark.clear();
        return card;
    };
    for (std::size_t at = 0; at < folded.size();) {
        auto decoded = util::text::decode_at(folded, at);
        char32_t c = decoded.code_point;
        at += decoded.length;
        if (c >= U'0' && c <= U'9') {
            group += static_cast<char>(c);
            continue;
        }
        if (!group.empty()) {
            chain.push_back({ std::move(group), std::move(mark) });
            group.clear();
            mark.clear();
            joins = 0;
        }
        if (chain.empty())
            continue;
        if (!joins_groups(c) || ++joins > longest_join) {
            if (end_chain())
                return true;
        } else if (!blank(c)) {
            mark += c;
        }
    }
    if (!group.empty())
        chain.push_back({ std::move(group), std::move(mark) });
    return end_chain();
}

} // namespace quv::site::support
