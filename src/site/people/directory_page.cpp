/*
 * Extracts people cards from a page by searching for fixed strings. parse_directory cuts the page
 * at each card marker and gives the pieces to read_card, which finds its parts with
 * element_content and attribute_value and turns them into plain text with clean_text. A missing
 * name or key costs the whole card, while a missing or malformed part of another kind costs just
 * that field. The helpers keep no state, and the string views they pass around point into the
 * caller's text, which must outlive them.
 */
#include "site/people/directory_page.h"

#include "site/client/checks.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace quv::site::people {

namespace {

// Left open before the ">", so the tag may carry further attributes; these become the start of the
// card's piece.
constexpr std::string_view card_marker = "<article class=\"xcard\"";
constexpr std::string_view card_end = "</article>";
constexpr std::string_view name_class = "class=\"xcard__name\"";
// Stops right before the tier: read_card takes the one character that follows as the digit.
constexpr std::string_view tier_class = "studio__badge--";
constexpr std::string_view staff_class = "role-badge--ekip";
// A reference's ";" lies at most this many bytes after its "&".
constexpr std::size_t reference_window = 10;
constexpr std::size_t max_mate_bytes = 40;

struct NamedReference {
    std::string_view name;
    char32_t code_point;
};

constexpr std::array<NamedReference, 6> named_references = { {
    { "lt", U'<' },
    { "gt", U'>' },
    { "amp", U'&' },
    { "quot", U'"' },
    { "apos", U'\'' },
    { "nbsp", U' ' },
} };

// Reads digits as a Unicode scalar value. Numbers above 0x10FFFF and the surrogates 0xD800 to
// 0xDFFF give none, because UTF-8 has no encoding for them; "#xD800" is therefore left as written
// by with_references.
std::optional<char32_t> scalar_value(std::string_view digits, int base)
{
    // Needed for the names "#" and "#x": the all_of checks in `reference` are true for an empty
    // range and let them through.
    if (digits.empty())
        return std::nullopt;
    std::uint32_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    if (error != std::errc() || end != digits.data() + digits.size() || number > 0x10FFFF
        || (number >= 0xD800 && number <= 0xDFFF))
        return std::nullopt;
    return static_cast<char32_t>(number);
}

// The character a reference's name stands for.
std::optional<char32_t> reference(std::string_view name)
{
    for (const auto& named : named_references)
        if (name == named.name)
            return named.code_point;
    // Has to come before the decimal branch, since "#x41" starts with "#" as well and would fail
    // there on its "x".
    if (name.starts_with("#x")) {
        auto digits = name.substr(2);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        return scalar_value(digits, 16);
    }
    if (name.starts_with('#')) {
        auto digits = name.substr(1);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return scalar_value(digits, 10);
    }
    return std::nullopt;
}

// Copies what lies outside "<" and ">". A "<" that is never closed ends the text at that point, so
// "one <b" gives "one ".
std::string without_tags(std::string_view fragment)
{
    std::string text;
    for (std::size_t at = 0; at < fragment.size(); ++at) {
        if (fragment[at] != '<') {
            text += fragment[at];
            continue;
        }
        auto close = fragment.find('>', at);
        if (close == std::string_view::npos)
            break;
        at = close;
    }
    return text;
}

// Decodes in a single pass and goes on after the semicolon, so a decoded character is never read
// as the start of another reference: "&amp;lt;" becomes "&lt;", not "<". An unknown or overlong
// reference has its "&" copied like any character, and the rest follows in the next rounds.
std::string with_references(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '&') {
            auto semicolon = text.find(';', at + 1);
            // The distance counts from the "&": in "&#x1F600;" the semicolon is 8 bytes on and
            // passes, while a stray "&" with a semicolon 30 bytes later stays plain text.
            if (semicolon != std::string_view::npos && semicolon - at <= reference_window) {
                if (auto code_point = reference(text.substr(at + 1, semicolon - at - 1))) {
                    util::text::append_utf8(out, *code_point);
                    at = semicolon;
                    continue;
                }
            }
        }
        out += text[at];
    }
    return out;
}

// A signed 64-bit number of the digits; none without digits or on overflow.
std::optional<std::int64_t> number_of(std::string_view digits)
{
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// Makes a text that is empty after cleaning the same as a missing one, for the fields where
// absence is allowed.
std::optional<std::string> non_empty(std::string text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

// Accepts 1 to 40 bytes of lower-case ASCII letters, digits and hyphens. A value that fails leaves
// `mate` unset and does not cost the card.
bool is_mate(std::string_view text)
{
    return !text.empty() && text.size() <= max_mate_bytes && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::optional<PersonCard> read_card(std::string_view card, std::string_view site)
{
    auto name_at = card.find(name_class);
    if (name_at == std::string_view::npos)
        return std::nullopt;
    // Steps back to the "<" of the tag that carries the name class, so an href written before the
    // class is still inside `tail`. The search for "<a" then works whether the anchor itself has
    // the class or sits inside the element that has it.
    auto tag_at = card.rfind('<', name_at);
    auto tail = card.substr(tag_at == std::string_view::npos ? name_at : tag_at);
    auto anchor = element_content(tail, "<a", "</a>");
    if (!anchor)
        return std::nullopt;
    PersonCard out;
    out.name = clean_text(*anchor);
    if (out.name.empty())
        return std::nullopt;
    // A valid user id is preferred as the card's key. Without one the key comes from the name's
    // link, and a card with neither is dropped, so each card returned has a key.
    if (auto id = attribute_value(card, "data-follow"); id && client::is_user_id(*id))
        out.id = std::move(id);
    if (out.id) {
        out.key = *out.id;
    } else if (auto key = link_key(attribute_value(tail, "href").value_or(std::string()), site)) {
        out.key = std::move(*key);
    } else {
        return std::nullopt;
    }
    if (auto tier_at = card.find(tier_class); tier_at != std::string_view::npos) {
        auto digit_at = tier_at + tier_class.size();
        if (digit_at < card.size() && card[digit_at] >= '0' && card[digit_at] <= '9')
            out.tier = card[digit_at] - '0';
    }
    // Keeping just the digits removes grouping marks: "1.234" reads as 1234. No digits, or a
    // number too large for 64 bits, gives 0.
    if (auto followers = element_content(card, "<b data-followers", "</b>"))
        out.followers = number_of(digits_of(*followers)).value_or(0);
    if (auto motto = element_content(card, "<p class=\"xcard__motto\"", "</p>"))
        out.motto = non_empty(clean_text(*motto));
    if (auto why = element_content(card, "<p class=\"xcard__why\"", "</p>")) {
        // Cleaned before the digits are taken, so digits inside nested tags do not join the
        // number.
        if (auto common = element_content(*why, "<b", "</b>"))
            out.common = number_of(digits_of(clean_text(*common)));
        if (auto skill = element_content(*why, "<span translate=\"no\"", "</span>"))
            out.skill = non_empty(clean_text(*skill));
    }
    if (auto mate = attribute_value(card, "data-mate"); mate && is_mate(*mate))
        out.mate = std::move(mate);
    out.staff = card.find(staff_class) != std::string_view::npos;
    return out;
}

} // namespace

// Each piece runs from one marker to the next, or to the end of the page for the last one, and is
// then cut at the first closing tag. Bounding it by the next marker keeps a card without a closing
// tag from taking fields from its neighbour.
DirectoryPage parse_directory(std::string_view page, std::string_view site)
{
    DirectoryPage out;
    auto at = page.find(card_marker);
    while (at != std::string_view::npos) {
        auto start = at + card_marker.size();
        auto next = page.find(card_marker, start);
        auto piece = page.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
        if (auto card = read_card(piece.substr(0, piece.find(card_end)), site))
            out.items.push_back(std::move(*card));
        at = next;
    }
    // Put through the same directory_cursor check that people_directory applies to `after`; a
    // value that fails leaves `next` unset.
    if (auto cursor = attribute_value(page, "data-people-more"); cursor && directory_cursor(*cursor))
        out.next = std::move(cursor);
    return out;
}

// Tags go before references are decoded, and the order matters: "&lt;b&gt; <i>x</i>" first becomes
// "&lt;b&gt; x" and then "<b> x". The other way round, the decoded "<b>" would be removed as a
// tag.
std::string clean_text(std::string_view fragment)
{
    auto text = with_references(without_tags(fragment));
    auto words = util::text::split_white_space(text);
    std::string out;
    for (auto word : words) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

// Finds double-quoted values only. An empty value gives an empty string, while a missing attribute
// or closing quote gives none.
std::optional<std::string> attribute_value(std::string_view text, std::string_view name)
{
    std::string pattern = std::string(name) + "=\"";
    auto at = text.find(pattern);
    if (at == std::string_view::npos)
        return std::nullopt;
    auto start = at + pattern.size();
    auto end = text.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return clean_text(text.substr(start, end - start));
}

// `open` is a prefix such as "<b", so the tag's attributes need not be known. The first `close`
// wins, which cuts the content short if an element of the same kind is nested inside. The result
// is a view into `text`.
std::optional<std::string_view> element_content(std::string_view text, std::string_view open, std::string_view close)
{
    auto at = text.find(open);
    if (at == std::string_view::npos)
        return std::nullopt;
    auto start = text.find('>', at);
    if (start == std::string_view::npos)
        return std::nullopt;
    auto end = text.find(close, start + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    return text.substr(start + 1, end - start - 1);
}

std::string digits_of(std::string_view text)
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    return digits;
}

} // namespace quv::site::people
