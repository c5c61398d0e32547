/*
 * Parses, prints and orders semantic versions. Parsing cuts the build metadata off the end, then
 * the pre-release part, and leaves three numbers; a fault in one of these parts makes the whole
 * text no version. Ordering goes through the parts from the most to the least significant and
 * stops at the first difference. Identifiers stay text throughout, so numeric ones may be longer
 * than any integer type holds.
 */
#include "app_update/version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "util/text/unicode.h"

namespace quv::app_update {
namespace {

bool all_digits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_characters(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Refuses "01" but takes "0". A value beyond 64 bits, such as 18446744073709551616, makes
// `from_chars` report an error and gives none instead of wrapping.
std::optional<std::uint64_t> number(std::string_view text)
{
    if (!all_digits(text) || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Keeps empty parts, so "1..2" gives three and an empty text gives one empty part; the callers'
// checks then refuse them.
std::vector<std::string_view> split_dots(std::string_view text)
{
    std::vector<std::string_view> parts;
    while (true) {
        auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

// Pre-release identifiers refuse leading zeros in numbers; build ones allow
// them.
std::optional<std::vector<std::string>> identifiers(std::string_view text, bool numbers_strict)
{
    std::vector<std::string> out;
    for (auto part : split_dots(text)) {
        if (!identifier_characters(part))
            return std::nullopt;
        if (numbers_strict && all_digits(part) && part.size() > 1 && part[0] == '0')
            return std::nullopt;
        out.emplace_back(part);
    }
    return out;
}

// Compares digit strings without converting them, so length cannot overflow. With leading zeros
// gone the longer one is larger ("10" over "9"), and at equal length text order is number order.
// "0" strips to nothing and so ranks below "1".
std::strong_ordering compare_numeric(std::string_view left, std::string_view right)
{
    auto strip = [](std::string_view text) {
        auto first = text.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : text.substr(first);
    };
    auto a = strip(left);
    auto b = strip(right);
    if (a.size() != b.size())
        return a.size() <=> b.size();
    // "007" and "7" are both "7" here and fall through to the written lengths, 3 against 1, which
    // puts "007" higher.
    if (auto order = a.compare(b) <=> 0; order != 0)
        return order;
    // Equal values written with different zeros (build metadata only).
    return left.size() <=> right.size();
}

// The first differing pair decides: "rc.2" is below "rc.10" because 2 < 10, and "rc.1" is below
// "rc.x" because numbers rank lower. When one list is the start of the other, the shorter ranks
// lower, as "rc" below "rc.1".
std::strong_ordering compare_identifiers(
    const std::vector<std::string>& left, const std::vector<std::string>& right)
{
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        bool left_numeric = all_digits(left[i]);
        bool right_numeric = all_digits(right[i]);
        std::strong_ordering order = std::strong_ordering::equal;
        if (left_numeric && right_numeric)
            order = compare_numeric(left[i], right[i]);
        else if (left_numeric != right_numeric)
            order = left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
        else
            order = left[i].compare(right[i]) <=> 0;
        if (order != 0)
            return order;
    }
    return left.size() <=> right.size();
}

} // namespace

std::string Version::text() const
{
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    // An empty list adds nothing, not even its lead character.
    auto join = [&out](char lead, const std::vector<std::string>& parts) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            out += i == 0 ? lead : '.';
            out += parts[i];
        }
    };
    join('-', pre_release);
    join('+', build);
    return out;
}

// In rising order: 1.0.0-rc.1, 1.0.0, 1.0.0+1. The presence checks must come before the list
// comparisons, which would rank an empty list lowest and so put 1.0.0 below its own pre-release.
std::strong_ordering operator<=>(const Version& left, const Version& right)
{
    if (auto order
        = std::tie(left.major, left.minor, left.patch) <=> std::tie(right.major, right.minor, right.patch);
        order != 0)
        return order;
    if (left.pre_release.empty() != right.pre_release.empty())
        return left.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (auto order = compare_identifiers(left.pre_release, right.pre_release); order != 0)
        return order;
    if (left.build.empty() != right.build.empty())
        return left.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compare_identifiers(left.build, right.build);
}

std::optional<Version> parse(std::string_view text)
{
    text = util::text::trim(text);
    while (!text.empty() && text.front() == 'v')
        text.remove_prefix(1);

    Version version;
    // The build part goes first because it may itself contain "-": in "1.0.0+a-b" the hyphen
    // belongs to the build and must not start a pre-release.
    auto plus = text.find('+');
    if (plus != std::string_view::npos) {
        auto build = identifiers(text.substr(plus + 1), false);
        if (!build)
            return std::nullopt;
        version.build = std::move(*build);
        text = text.substr(0, plus);
    }
    // The first "-" is the separator; later ones belong to identifiers, so "1.0.0-a-b" has the
    // single identifier "a-b". A "-" with nothing after it is refused.
    auto minus = text.find('-');
    if (minus != std::string_view::npos) {
        auto pre = identifiers(text.substr(minus + 1), true);
        if (!pre)
            return std::nullopt;
        version.pre_release = std::move(*pre);
        text = text.substr(0, minus);
    }
    auto core = split_dots(text);
    if (core.size() != 3)
        return std::nullopt;
    auto major = number(core[0]);
    auto minor = number(core[1]);
    auto patch = number(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

Version running_version()
{
    // Dereferenced without a check, so `application_version` must stay a text that `parse`
    // accepts. It is parsed on the first call only, and callers get a copy.
    static const Version version = *parse(application_version);
    return version;
}

} // namespace quv::app_update
