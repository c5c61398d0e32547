#include "util/text/classes.h"

#include <simdjson.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "util/json/read.h"
#include "util/text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

// Laid down by unicode_classes.S, which also adds the reader's padding.
extern "C" const char quv_unicode_classes_begin[];
extern "C" const char quv_unicode_classes_end[];

namespace quv::util::text::classes {

namespace {

// First and last code points of each range, one after the other.
using Ranges = std::vector<std::uint32_t>;

struct Table {
    Ranges alphanumeric, assigned, dash, digit, ignorable, space_separator, white_space;
};

Table parse_table()
{
    auto length = std::size_t(quv_unicode_classes_end - quv_unicode_classes_begin);
    simdjson::padded_string_view text(quv_unicode_classes_begin, length, length + simdjson::SIMDJSON_PADDING);
    auto parsed = json::read_padded<std::map<std::string, Ranges>>(text);
    // The document is part of the build and checked by its tests.
    if (!parsed)
        must_failed("valid bundled Unicode classes", __FILE__, __LINE__);
    auto& read = *parsed;
    return { std::move(read["alphanumeric"]), std::move(read["assigned"]), std::move(read["dash"]),
        std::move(read["digit"]), std::move(read["ignorable"]), std::move(read["spaceSeparator"]),
        std::move(read["whiteSpace"]) };
}

const Table& table()
{
    static const Table parsed = parse_table();
    return parsed;
}

// The start of the range that holds the code point, if one does.
std::optional<std::uint32_t> range_start(const Ranges& ranges, char32_t code_point)
{
    // Past the last bound at or below the code point: an odd count means it
    // stands after a range's first code point and before its last.
    auto after = std::size_t(
        std::upper_bound(ranges.begin(), ranges.end(), std::uint32_t(code_point)) - ranges.begin());
    if (after % 2 == 1)
        return ranges[after - 1];
    if (after > 0 && ranges[after - 1] == code_point)
        return ranges[after - 2];
    return std::nullopt;
}

bool in(const Ranges& ranges, char32_t code_point)
{
    return range_start(ranges, code_point).has_value();
}

const icu::Normalizer2& nfkc_normalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr)
        must_failed("ICU's NFKC data", __FILE__, __LINE__);
    return *normalizer;
}

void append_normalized(std::string& out, const std::string& run)
{
    if (run.empty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfkc_normalizer().normalize(icu::UnicodeString::fromUTF8(run), status);
    if (U_FAILURE(status)) {
        out += run;
        return;
    }
    normalized.toUTF8String(out);
}

} // namespace

bool is_assigned(char32_t code_point)
{
    return in(table().assigned, code_point);
}

bool is_ignorable(char32_t code_point)
{
    return in(table().ignorable, code_point);
}

bool is_white_space(char32_t code_point)
{
    return in(table().white_space, code_point);
}

bool is_space_separator(char32_t code_point)
{
    return in(table().space_separator, code_point);
}

bool is_dash(char32_t code_point)
{
    return in(table().dash, code_point);
}

bool is_alphanumeric(char32_t code_point)
{
    return in(table().alphanumeric, code_point);
}

std::optional<int> digit_value(char32_t code_point)
{
    auto start = range_start(table().digit, code_point);
    if (!start)
        return std::nullopt;
    return int((code_point - *start) % 10);
}

std::string nfkc(std::string_view text)
{
    // ICU normalises by the Unicode version it was built with; an
    // unassigned character is a starter that composes with nothing, so
    // leaving it out of the runs gives what the table's version would.
    std::string out;
    std::string run;
    for (std::size_t at = 0; at < text.size();) {
        Decoded decoded = decode_at(text, at);
        at += decoded.length;
        if (is_assigned(decoded.code_point)) {
            append_utf8(run, decoded.code_point);
            continue;
        }
        append_normalized(out, run);
        run.clear();
        append_utf8(out, decoded.code_point);
    }
    append_normalized(out, run);
    return out;
}

} // namespace quv::util::text::classes
