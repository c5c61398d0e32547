#include "site/support/card_number.h"

#include "util/text/fold.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quv::site::support {

namespace {

constexpr std::size_t shortest_card = 13;
constexpr std::size_t longest_card = 19;
// Cards are written in groups of four, or 4-6-5 and 4-6-4; groups of two
// digits or of seven belong to dates, phone numbers and order numbers.
constexpr std::size_t shortest_group = 3;
constexpr std::size_t longest_group = 6;
// "4111 - 1111" is the widest join people type between two groups.
constexpr std::size_t longest_join = 3;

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

bool joins_groups(char32_t c)
{
    return c == U'.' || c == U'/' || c == U'\u2212' || util::text::is_space_separator(c) || util::text::is_dash(c);
}

bool is_inner_group(const std::string& group)
{
    return group.size() >= shortest_group && group.size() <= longest_group;
}

// Tries every stretch of neighbouring groups, so that the numbers written
// before or after a card (an amount, an order number, the CVV) cannot hide it.
bool chain_holds_card(const std::vector<std::string>& groups)
{
    for (std::size_t first = 0; first < groups.size(); ++first) {
        if (is_card(groups[first]))
            return true;
        if (!is_inner_group(groups[first]))
            continue;
        std::string digits = groups[first];
        for (std::size_t last = first + 1; last < groups.size(); ++last) {
            if (groups[last].size() > longest_group)
                break;
            digits += groups[last];
            if (digits.size() > longest_card)
                break;
            if (is_card(digits))
                return true;
            if (!is_inner_group(groups[last]))
                break;
        }
    }
    return false;
}

} // namespace

bool card_like(std::string_view text)
{
    std::string folded = util::text::fold_for_matching(text);
    std::vector<std::string> chain;
    std::string group;
    std::size_t joins = 0;
    auto end_chain = [&] {
        bool card = chain_holds_card(chain);
        chain.clear();
        return card;
    };
    for (std::size_t at = 0; at < folded.size();) {
        auto decoded = util::text::decode_at(folded, at);
        at += decoded.length;
        char32_t c = decoded.code_point;
        if (c >= U'0' && c <= U'9') {
            group += static_cast<char>(c);
            continue;
        }
        if (!group.empty()) {
            chain.push_back(std::move(group));
            group.clear();
            joins = 0;
        }
        if (chain.empty())
            continue;
        if (!joins_groups(c) || ++joins > longest_join) {
            if (end_chain())
                return true;
        }
    }
    if (!group.empty())
        chain.push_back(std::move(group));
    return end_chain();
}

} // namespace quv::site::support
