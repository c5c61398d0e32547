#include "unicode_classes.h"

#include <unicode/uchar.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quv::tools {

namespace {

using Test = std::function<bool(UChar32)>;

constexpr UChar32 last_code_point = 0x10FFFF;

bool of_category(UChar32 c, UCharCategory category)
{
    return u_charType(c) == category;
}

// The classes the rules read, by their key in the document. "assigned"
// leaves out surrogates, which no text on either side carries as such;
// "digit" holds whole runs of decimal digits, each starting at its zero.
const std::vector<std::pair<const char*, Test>>& classes()
{
    static const std::vector<std::pair<const char*, Test>> tests = {
        { "alphanumeric",
            [](UChar32 c) {
                return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || of_category(c, U_DECIMAL_DIGIT_NUMBER)
                    || of_category(c, U_LETTER_NUMBER) || of_category(c, U_OTHER_NUMBER);
            } },
        { "assigned",
            [](UChar32 c) { return !of_category(c, U_UNASSIGNED) && !of_category(c, U_SURROGATE); } },
        { "dash", [](UChar32 c) { return of_category(c, U_DASH_PUNCTUATION); } },
        { "digit", [](UChar32 c) { return of_category(c, U_DECIMAL_DIGIT_NUMBER); } },
        { "ignorable", [](UChar32 c) { return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT); } },
        { "spaceSeparator", [](UChar32 c) { return of_category(c, U_SPACE_SEPARATOR); } },
        { "whiteSpace", [](UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); } },
    };
    return tests;
}

std::vector<std::pair<UChar32, UChar32>> ranges_of(const Test& test)
{
    std::vector<std::pair<UChar32, UChar32>> ranges;
    for (UChar32 c = 0; c <= last_code_point; ++c) {
        if (!test(c))
            continue;
        if (!ranges.empty() && ranges.back().second == c - 1)
            ranges.back().second = c;
        else
            ranges.emplace_back(c, c);
    }
    return ranges;
}

// Both sides read a digit's value as its distance from the start of its
// range modulo ten; a Unicode version that broke that would need another
// table, so the tool refuses to write this one.
void check_digit_runs(const std::vector<std::pair<UChar32, UChar32>>& ranges)
{
    for (auto [first, last] : ranges) {
        for (UChar32 c = first; c <= last; ++c) {
            if (u_charDigitValue(c) != (c - first) % 10) {
                std::fprintf(stderr, "U+%04X breaks the runs of decimal digits\n", unsigned(c));
                std::exit(1);
            }
        }
    }
}

} // namespace

std::string unicode_classes_json()
{
    UVersionInfo version;
    u_getUnicodeVersion(version);
    std::string out = "{\n  \"unicode\": [" + std::to_string(version[0]) + ", " + std::to_string(version[1])
        + ", " + std::to_string(version[2]) + "]";
    for (const auto& [name, test] : classes()) {
        auto ranges = ranges_of(test);
        if (std::string_view(name) == "digit")
            check_digit_runs(ranges);
        out += ",\n  \"" + std::string(name) + "\": [";
        const char* separator = "\n    ";
        for (auto [first, last] : ranges) {
            out += separator + std::to_string(first) + ", " + std::to_string(last);
            separator = ",\n    ";
        }
        out += "\n  ]";
    }
    out += "\n}\n";
    return out;
}

} // namespace quv::tools
