/*
 * Turns loosely written needs into short, comparable search phrases. Both list functions end in
 * clean, which passes each need through Need::normalize and compares the resulting phrases, so
 * duplicates are found after case, punctuation and filler words are gone. Normalising first
 * refuses unusable text, then reduces the words, and finally checks the phrase again because the
 * reduction may have left too little.
 */
#include "find_skill/needs/need.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::find_skill {
namespace {

using util::json::Presence;

constexpr util::json::Record<Need, 3> need_record { "struct Need",
    {
        util::json::field<&Need::q>("q"),
        util::json::field<&Need::why>("why", Presence::defaulted),
        util::json::field<&Need::type>("type", Presence::defaulted),
    } };

constexpr std::size_t min_phrase = 2;
constexpr std::size_t max_phrase = 40;
constexpr std::size_t max_words = 4;
constexpr std::size_t max_why = 140;

// Characters that would let a phrase break out of the finder's query syntax
// or span lines.
constexpr std::string_view refused_characters { ":;/=\\@\0\n\r", 9 };

constexpr std::array<std::string_view, 14> stop_words
    = { "setup", "integration", "implementation", "development", "management", "configuration",
          "troubleshooting", "optimization", "connection", "support", "tool", "tools", "help", "using" };

bool is_stop_word(std::string_view word)
{
    return std::ranges::find(stop_words, word) != stop_words.end();
}

bool is_word_character(char32_t c)
{
    // The four signs keep names such as "c++", "c#", "node.js" and "scikit-learn" in one piece;
    // other punctuation separates words.
    return util::text::is_alphanumeric(c) || c == U'+' || c == U'#' || c == U'.' || c == U'-';
}

std::vector<std::string> split_words(std::string_view text)
{
    std::vector<std::string> words;
    std::string current;
    for (std::size_t at = 0; at < text.size();) {
        auto decoded = util::text::decode_at(text, at);
        if (is_word_character(decoded.code_point)) {
            current.append(text.substr(at, decoded.length));
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is cleared before the next word
            // is collected.
            current.clear();
        }
        at += decoded.length;
    }
    // The last word has no separator after it to push it.
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

bool has_alphanumeric(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        auto decoded = util::text::decode_at(text, at);
        if (util::text::is_alphanumeric(decoded.code_point))
            return true;
        at += decoded.length;
    }
    return false;
}

std::string join(std::span<const std::string> words)
{
    std::string text;
    for (const auto& word : words) {
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

std::string join(std::span<const std::string_view> words)
{
    std::string text;
    for (auto word : words) {
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

// Takes a type word out of a phrase of several words; the type it names
// fills an undecided type.
void take_type_word(std::vector<std::string>& words, std::string& type)
{
    // A phrase that is only "mcp" keeps its word, since removing it would leave nothing to search
    // for.
    if (words.size() < 2)
        return;
    auto word = std::ranges::find_if(
        words, [](const std::string& w) { return w == "skill" || w == "skills" || w == "mcp"; });
    if (word == words.end())
        return;
    std::string found = *word;
    // Removes every repeat of the word found first, but not the other type words: "mcp skill
    // server" becomes "skill server".
    std::erase(words, found);
    // A type that was already decided stays, although the word is still removed from the phrase.
    if (type == "any")
        type = found == "mcp" ? "mcp" : "skill";
}

} // namespace

std::optional<Need> Need::normalize(Need need)
{
    auto trimmed = util::text::trim(need.q);
    auto length = util::text::code_point_count(trimmed);
    if (length < min_phrase || length > max_phrase)
        return std::nullopt;
    // Looks at the untrimmed text, so even a line feed at the very end refuses the need.
    if (need.q.find_first_of(refused_characters) != std::string::npos)
        return std::nullopt;
    if (need.type != "skill" && need.type != "mcp")
        need.type = "any";

    // Lower case comes first because the type words and stop words are compared in lower case. For
    // example, "Setup React testing library for MCP" with type "any" loses "mcp" and "setup" and
    // ends as "react testing library for" with type "mcp".
    auto words = split_words(util::text::to_lower(trimmed));
    take_type_word(words, need.type);
    // A phrase made up only of stop words, such as "help using tools", is left whole rather than
    // emptied.
    if (!std::ranges::all_of(words, is_stop_word))
        std::erase_if(words, [](const std::string& w) { return is_stop_word(w); });
    // Cut after the stop words are gone, so that they do not take up any of the four places.
    if (words.size() > max_words)
        words.resize(max_words);
    need.q = std::string(util::text::first_code_points(join(words), max_phrase));

    auto why_words = util::text::split_white_space(need.why);
    need.why = std::string(util::text::first_code_points(join(why_words), max_why));

    // "c tools" passes the first length check but shrinks to "c" and is refused here; "--" is long
    // enough but has no letter or digit.
    if (util::text::code_point_count(need.q) < min_phrase || !has_alphanumeric(need.q))
        return std::nullopt;
    return need;
}

const util::json::Table<Need> Need::json_table = need_record;

void write_value(util::json::Ordered& out, const Need& need)
{
    out = util::json::Ordered::object();
    out["q"] = need.q;
    if (!need.why.empty())
        out["why"] = need.why;
    out["type"] = need.type;
}

std::vector<Need> clean(std::vector<Need> needs)
{
    std::vector<Need> kept;
    for (auto& need : needs) {
        // Counts the kept needs, so unusable and repeated ones do not use up a place.
        if (kept.size() == max_needs)
            break;
        auto normal = Need::normalize(std::move(need));
        if (!normal)
            continue;
        // The type plays no part: of two needs with the same phrase the earlier one wins, with its
        // type and reason.
        if (std::ranges::any_of(kept, [&](const Need& k) { return k.q == normal->q; }))
            continue;
        kept.push_back(std::move(*normal));
    }
    return kept;
}

std::vector<Need> clean_values(std::span<const nlohmann::json> values)
{
    std::vector<Need> needs;
    for (const auto& value : values) {
        // Each value is written out as text again so that it goes through the same reader as any
        // other need.
        if (auto need = util::json::read_text<Need>(value.dump(), util::json::Positions::hidden))
            needs.push_back(std::move(*need));
    }
    return clean(std::move(needs));
}

} // namespace quv::find_skill
