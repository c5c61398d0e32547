#include "site/support/iban.h"

#include <simdjson.h>

#include "util/json/read.h"
#include "util/result/result.h"
#include "util/text/ascii.h"

#include <map>

// Laid down by iban_lengths.S, which also adds the reader's padding.
extern "C" const char quv_iban_lengths_begin[];
extern "C" const char quv_iban_lengths_end[];

namespace quv::site::support {

namespace {

using util::text::is_ascii_alphanumeric;
using util::text::is_ascii_digit;
using util::text::is_ascii_letter;
using util::text::to_ascii_upper;

// The printed form joins groups of this many characters.
constexpr std::size_t group_size = 4;
constexpr std::size_t country_and_check = 4;
constexpr int check_modulus = 97;

using Lengths = std::map<std::string, std::size_t, std::less<>>;

Lengths parse_lengths()
{
    auto length = std::size_t(quv_iban_lengths_end - quv_iban_lengths_begin);
    simdjson::padded_string_view text(quv_iban_lengths_begin, length, length + simdjson::SIMDJSON_PADDING);
    auto parsed = util::json::read_padded<std::map<std::string, std::size_t>>(text);
    // The document is part of the build and checked by its tests.
    if (!parsed)
        must_failed("valid bundled IBAN lengths", __FILE__, __LINE__);
    return { parsed->begin(), parsed->end() };
}

const Lengths& lengths()
{
    static const Lengths parsed = parse_lengths();
    return parsed;
}

// The ISO 13616 check of an IBAN without blanks, in upper case: moved behind
// the rest, the country code and check digits close the number, each letter
// read as the two digits of 10 to 35, and the number leaves 1 when divided
// by 97.
bool passes_check(std::string_view iban)
{
    int rest = 0;
    auto add = [&rest](char c) {
        rest = is_ascii_digit(c) ? (rest * 10 + (c - '0')) % check_modulus
                                 : (rest * 100 + (c - 'A' + 10)) % check_modulus;
    };
    for (char c : iban.substr(country_and_check))
        add(c);
    for (char c : iban.substr(0, country_and_check))
        add(c);
    return rest == 1;
}

// How many bytes of the text the valid IBAN that starts at `at` takes, or 0.
std::size_t iban_at(std::string_view text, std::size_t at)
{
    if ((at > 0 && is_ascii_alphanumeric(text[at - 1])) || at + country_and_check > text.size())
        return 0;
    if (!is_ascii_letter(text[at]) || !is_ascii_letter(text[at + 1]) || !is_ascii_digit(text[at + 2])
        || !is_ascii_digit(text[at + 3]))
        return 0;
    auto wanted = lengths().find(std::string { to_ascii_upper(text[at]), to_ascii_upper(text[at + 1]) });
    if (wanted == lengths().end())
        return 0;
    std::string iban;
    std::size_t end = at;
    while (iban.size() < wanted->second && end < text.size()) {
        char c = text[end];
        if (is_ascii_alphanumeric(c)) {
            iban += to_ascii_upper(c);
            ++end;
            continue;
        }
        bool between_groups = c == ' ' && iban.size() % group_size == 0 && end + 1 < text.size()
            && is_ascii_alphanumeric(text[end + 1]);
        if (!between_groups)
            break;
        ++end;
    }
    if (iban.size() != wanted->second || (end < text.size() && is_ascii_alphanumeric(text[end])))
        return 0;
    return passes_check(iban) ? end - at : 0;
}

} // namespace

std::string without_ibans(std::string_view text)
{
    constexpr std::size_t country = 2;
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (auto taken = iban_at(text, at)) {
            kept.append(text.substr(at, country));
            at += taken;
        } else {
            kept += text[at++];
        }
    }
    return kept;
}

} // namespace quv::site::support
