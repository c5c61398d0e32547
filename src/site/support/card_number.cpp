#include "site/support/card_number.h"

#include "util/text/classes.h"
#include "util/text/fold.h"
#include "util/text/utf8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quv::site::support {

namespace {

constexpr std::size_t shortest_card = 13;
constexpr std::size_t longest_card = 19;
// "4111 - 1111" is the widest join people type between two groups; a line
// break from a form ("\r\n") fits too.
constexpr std::size_t longest_join = 3;
// A blank inside an address: "4111%201111".
constexpr std::string_view encoded_blank = "%20";
// Groups shorter than this belong to dates and phone numbers too.
constexpr std::size_t shortest_group = 3;

// A run of digits of a chain, with what joins it to the run before: the
// join's characters other than blanks within a line.
struct Group {
    std::string digits;
    std::u32string mark_before;
};

// Card lengths as a set of bits, bit n for n digits.
using Lengths = std::uint32_t;

constexpr Lengths lengths_between(std::size_t shortest, std::size_t longest)
{
    Lengths lengths = 0;
    for (auto length = shortest; length <= longest; ++length)
        lengths |= Lengths(1) << length;
    return lengths;
}

constexpr Lengths length_of(std::size_t length)
{
    return lengths_between(length, length);
}

struct IssuerPrefix {
    std::string_view low;
    std::string_view high;
    Lengths lengths;
};

// Leading digits the card schemes issue from, with the lengths of their
// numbers. No scheme starts with 0, 1 or 7, so a run of zeros or a long id
// starting with 1 is never taken for a card, and the lengths keep out other
// Luhn-checked numbers such as a phone's 15-digit IMEI.
constexpr IssuerPrefix issuer_prefixes[] = {
    { "2200", "2204", lengths_between(16, 19) }, // Mir
    { "2221", "2720", length_of(16) }, // Mastercard
    { "300", "305", lengths_between(14, 19) }, // Diners Club
    { "3095", "3095", lengths_between(14, 19) },
    { "36", "36", lengths_between(14, 19) },
    { "38", "39", lengths_between(14, 19) },
    { "34", "34", length_of(15) }, // American Express
    { "37", "37", length_of(15) },
    { "3528", "3589", lengths_between(16, 19) }, // JCB
    { "4", "4", length_of(13) | length_of(16) | length_of(19) }, // Visa
    { "5", "6", lengths_between(13, 19) }, // Mastercard, Maestro, Discover, UnionPay, RuPay, Troy
    { "81", "82", lengths_between(16, 19) }, // UnionPay, RuPay
    { "9792", "9792", length_of(16) }, // Troy
};

bool issued(std::string_view digits)
{
    for (const auto& prefix : issuer_prefixes) {
        auto leading = digits.substr(0, prefix.low.size());
        if (leading >= prefix.low && leading <= prefix.high && (prefix.lengths >> digits.size()) & 1)
            return true;
    }
    return false;
}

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
    return digits.size() >= shortest_card && digits.size() <= longest_card && issued(digits) && passes_luhn(digits);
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

// Tries every stretch of neighbouring groups, whatever their lengths, so that
// the numbers written before or after a card (an amount, an order number,
// the CVV) cannot hide it and no way of grouping its digits lets it through.
// Groups of one or two digits belong to dates and phone numbers too, so a
// stretch with one before its last group counts only when one mark joins all
// its groups ("41 11 11 ...", but not the end of one phone number and the
// start of the next).
bool chain_holds_card(const std::vector<Group>& groups)
{
    for (std::size_t first = 0; first < groups.size(); ++first) {
        std::string digits;
        bool short_inner_group = false;
        bool one_mark = true;
        for (std::size_t last = first; last < groups.size(); ++last) {
            if (last > first) {
                short_inner_group |= groups[last - 1].digits.size() < shortest_group;
                one_mark &= groups[last].mark_before == groups[first + 1].mark_before;
            }
            digits += groups[last].digits;
            if (digits.size() > longest_card)
                break;
            if ((one_mark || !short_inner_group) && is_card(digits))
                return true;
        }
    }
    return false;
}

} // namespace

bool card_like(std::string_view text)
{
    std::string folded = util::text::fold_for_matching(text);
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
        if (std::string_view(folded).substr(at).starts_with(encoded_blank)) {
            decoded.length = encoded_blank.size();
            c = U' ';
        }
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
