#include "site/people/text_links.h"

#include "site/people/top_level_domains.h"
#include "util/text/classes.h"
#include "util/text/fold.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::people {

namespace {

// The endings a first message to a stranger may never carry: a name ending
// in one is a link whatever comes before it, "Xcode.app" and "install.sh"
// included.
constexpr std::array<std::string_view, 18> link_endings = { "com", "net", "org", "io", "co", "me", "ly", "gg",
    "app", "dev", "xyz", "link", "info", "biz", "ru", "tr", "to", "sh" };

// Other top-level domains that are far more often a file's extension in a
// message ("SKILL.md", "setup.py", "main.rs", "id_ed25519.pub"): such a name
// is a link only when a path or a port follows it.
constexpr std::array<std::string_view, 33> file_extensions = { "ac", "am", "ar", "as", "cc", "cl", "cr", "cu",
    "do", "fish", "gd", "in", "java", "ls", "map", "md", "mk", "ml", "mm", "mo", "mov", "mp", "nu", "pl",
    "pm", "ps", "pub", "py", "rs", "sc", "so", "tf", "zip" };

// Defanged spellings of the dot and the colon that a reader still follows.
struct Spelling {
    std::u32string_view written;
    char32_t meant;
};
constexpr std::array<Spelling, 7> defanged = { {
    { U"[.]", U'.' },
    { U"(.)", U'.' },
    { U"{.}", U'.' },
    { U"[dot]", U'.' },
    { U"(dot)", U'.' },
    { U"{dot}", U'.' },
    { U"[:]", U':' },
} };

// Letters and digits by the shared table; a character its Unicode version
// does not know yet may be a newer script's letter, so it counts as one on
// both sides.
bool is_label_char(char32_t c)
{
    return c == U'_' || c == U'-' || util::text::classes::is_alphanumeric(c) || !util::text::classes::is_assigned(c);
}

bool is_blank(char32_t c)
{
    return c == U'\t' || util::text::classes::is_space_separator(c);
}

bool is_ascii_digit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool is_hex_digit(char32_t c)
{
    return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

char32_t ascii_lower(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

std::u32string decoded(std::string_view text)
{
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        auto character = util::text::decode_at(text, at);
        out += character.code_point;
        at += character.length;
    }
    return out;
}

std::string encoded(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text)
        util::text::append_utf8(out, c);
    return out;
}

bool spelled_at(std::u32string_view text, std::size_t at, std::u32string_view spelling)
{
    if (text.size() - at < spelling.size())
        return false;
    for (std::size_t i = 0; i < spelling.size(); ++i) {
        if (ascii_lower(text[at + i]) != spelling[i])
            return false;
    }
    return true;
}

std::u32string without_defanging(std::u32string_view text)
{
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const Spelling* found = nullptr;
        for (const auto& spelling : defanged) {
            if (spelled_at(text, at, spelling.written)) {
                found = &spelling;
                break;
            }
        }
        out += found ? found->meant : text[at];
        at += found ? found->written.size() : 1;
    }
    return out;
}

// "evil . com" and "evil .com" read as "evil.com"; a dot with blanks only
// after it ("I left. Co-workers") ends a sentence and stays.
std::u32string with_spaced_dots_closed(std::u32string_view text)
{
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        if (is_blank(text[at])) {
            std::size_t dot = at;
            while (dot < text.size() && is_blank(text[dot]))
                ++dot;
            if (dot < text.size() && text[dot] == U'.') {
                std::size_t next = dot + 1;
                while (next < text.size() && is_blank(text[next]))
                    ++next;
                if (next < text.size() && is_label_char(text[next])) {
                    out += U'.';
                    at = next;
                    continue;
                }
            }
        }
        out += text[at++];
    }
    return out;
}

bool is_scheme_char(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || is_ascii_digit(c) || c == U'+' || c == U'.'
        || c == U'-';
}

// "https://", "hxxp://", "ftp://": any scheme a reader can type back.
bool holds_scheme(std::u32string_view text)
{
    for (auto at = text.find(U"://"); at != std::u32string_view::npos; at = text.find(U"://", at + 1)) {
        for (std::size_t before = at; before > 0 && is_scheme_char(text[before - 1]); --before) {
            char32_t c = ascii_lower(text[before - 1]);
            if (c >= U'a' && c <= U'z')
                return true;
        }
    }
    return false;
}

bool is_octet(std::u32string_view label)
{
    if (label.empty() || label.size() > 3)
        return false;
    int value = 0;
    for (char32_t c : label) {
        if (!is_ascii_digit(c))
            return false;
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value <= 255;
}

template <std::size_t Size>
bool listed(const std::array<std::string_view, Size>& list, std::string_view label)
{
    return std::find(list.begin(), list.end(), label) != list.end();
}

std::string lower_label(std::u32string_view label)
{
    return util::text::to_lower(encoded(label));
}

// A name of two or more labels: a link when it is an IPv4 address, starts
// with "www", has a link ending after its first label, or ends in a
// top-level domain; `after` is the text behind it.
bool is_link_name(const std::vector<std::u32string_view>& labels, std::u32string_view after)
{
    if (labels.size() == 4 && std::all_of(labels.begin(), labels.end(), is_octet))
        return true;
    if (lower_label(labels.front()) == "www")
        return true;
    if (std::any_of(labels.begin() + 1, labels.end(),
            [](std::u32string_view label) { return listed(link_endings, lower_label(label)); }))
        return true;
    std::string suffix = lower_label(labels.back());
    if (!suffix.starts_with("xn--") && !top_level_domains().contains(suffix))
        return false;
    if (!listed(file_extensions, suffix))
        return true;
    return after.starts_with(U"/") || (after.size() > 1 && after[0] == U':' && is_ascii_digit(after[1]));
}

bool holds_link_name(std::u32string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (!is_label_char(text[at]) || (at > 0 && is_label_char(text[at - 1]))) {
            ++at;
            continue;
        }
        std::vector<std::u32string_view> labels;
        std::size_t end = at;
        while (true) {
            std::size_t start = end;
            while (end < text.size() && is_label_char(text[end]))
                ++end;
            labels.push_back(text.substr(start, end - start));
            if (end + 1 < text.size() && text[end] == U'.' && is_label_char(text[end + 1]))
                ++end;
            else
                break;
        }
        if (labels.size() > 1 && is_link_name(labels, text.substr(end)))
            return true;
        at = end;
    }
    return false;
}

bool is_hex_group(std::u32string_view group)
{
    return !group.empty() && group.size() <= 4 && std::all_of(group.begin(), group.end(), is_hex_digit);
}

// Groups of 1 to 4 hex digits joined by single colons; none when empty.
std::optional<std::size_t> hex_groups(std::u32string_view text)
{
    if (text.empty())
        return 0;
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        auto colon = text.find(U':', start);
        if (!is_hex_group(text.substr(start, colon == std::u32string_view::npos ? colon : colon - start)))
            return std::nullopt;
        ++count;
        if (colon == std::u32string_view::npos)
            return count;
        start = colon + 1;
    }
}

bool is_ipv6(std::u32string_view run)
{
    if (std::none_of(run.begin(), run.end(), is_ascii_digit))
        return false;
    auto gap = run.find(U"::");
    if (gap == std::u32string_view::npos) {
        auto groups = hex_groups(run);
        return groups && *groups == 8;
    }
    auto left = hex_groups(run.substr(0, gap));
    auto right = hex_groups(run.substr(gap + 2));
    return left && right && *left + *right <= 7;
}

bool holds_ipv6(std::u32string_view text)
{
    auto in_run = [](char32_t c) { return c == U':' || is_hex_digit(c); };
    auto outside = [](char32_t c) { return c != U':' && !is_label_char(c); };
    for (std::size_t at = 0; at < text.size();) {
        if (!in_run(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && in_run(text[end]))
            ++end;
        bool bounded = (at == 0 || outside(text[at - 1])) && (end == text.size() || outside(text[end]));
        auto run = text.substr(at, end - at);
        if (bounded && run.find(U':') != std::u32string_view::npos && is_ipv6(run))
            return true;
        at = end;
    }
    return false;
}

} // namespace

bool holds_link(std::string_view text)
{
    std::u32string read = with_spaced_dots_closed(without_defanging(decoded(util::text::fold_for_matching(text))));
    return holds_scheme(read) || holds_link_name(read) || holds_ipv6(read);
}

} // namespace quv::site::people
