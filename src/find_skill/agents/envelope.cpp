/*
 * Looks for an answer object in printed text by letting two functions call each other. from_text
 * parses the whole text, or else tries its lines and then its brace groups; from_value walks the
 * parsed JSON and hands strings back to from_text. Both pass on a growing depth that from_value
 * checks, so deeply nested input ends the search. The first result found stops it, and an answer
 * with an empty list of needs is a result too.
 */
#include "find_skill/agents/envelope.h"

#include <array>

#include "util/json/read.h"
#include "util/json/record.h"

namespace quv::find_skill::agents::envelope {
namespace {

struct Answer {
    std::vector<nlohmann::json> needs;

    static const util::json::Table<Answer> json_table;
};

constexpr util::json::Record<Answer, 1> answer_record { "struct Answer",
    { util::json::field<&Answer::needs>("needs") } };

const util::json::Table<Answer> Answer::json_table = answer_record;

// The members an envelope may hold the reply in, in the order tried.
constexpr std::array<std::string_view, 7> reply_members
    = { "result", "response", "text", "message", "content", "output", "item" };

std::optional<nlohmann::json> parse(std::string_view text)
{
    auto value = util::json::read_text<nlohmann::json>(text, util::json::Positions::hidden);
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

// The type is tested as well as the value because nlohmann::json compares numbers across types and
// finds 1.0 equal to 1.
bool is_answer_object(const nlohmann::json& value)
{
    if (!value.is_object())
        return false;
    auto marker = value.find("quv_find");
    // An integer of either sign form; never 1.0 or "1".
    return marker != value.end() && marker->is_number_integer() && *marker == 1;
}

std::optional<std::vector<Need>> from_answer(const nlohmann::json& value)
{
    auto answer = util::json::read_text<Answer>(value.dump(), util::json::Positions::hidden);
    if (!answer)
        return std::nullopt;
    return clean_values(answer->needs);
}

std::optional<std::vector<Need>> from_lines(std::string_view text, std::size_t depth)
{
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A line whose own object has the quv_find key is left to from_groups. So an answer
        // wrapped in an event wins over a bare one, even a bare one printed earlier.
        if (auto value = parse(line); value && !(value->is_object() && value->contains("quv_find")))
            if (auto needs = from_value(*value, depth + 1))
                return needs;
        // Without this stop, end + 1 would wrap to 0 and the last line would be read forever.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// The end of the brace group that opens at `start`, one past its closing
// brace; strings are skipped. None when the text ends first.
std::optional<std::size_t> group_end(std::string_view text, std::size_t start)
{
    // The character at start must be an opening brace, so that open is at least 1 before a closing
    // one counts it down. For {"a":"}"} the brace at index 6 lies in a string and the result is 9.
    std::size_t open = 0;
    bool in_string = false;
    for (std::size_t at = start; at < text.size(); ++at) {
        char c = text[at];
        if (in_string) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{') {
            ++open;
        } else if (c == '}' && --open == 0) {
            return at + 1;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Need>> from_groups(std::string_view text, std::size_t depth)
{
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at)) {
        auto end = group_end(text, at);
        if (!end)
            break;
        auto group = text.substr(at, *end - at);
        // Spares parsing groups without the key. A key inside a nested JSON string has escaped
        // quotes and does not match here.
        if (group.find("\"quv_find\"") != std::string_view::npos)
            if (auto value = parse(group))
                if (auto needs = from_value(*value, depth + 1))
                    return needs;
        at = *end;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<Need>> from_text(std::string_view text, std::size_t depth)
{
    // Text that is JSON as a whole is searched by its structure only; lines and groups are not
    // tried, even when that finds nothing.
    if (auto whole = parse(text))
        return from_value(*whole, depth + 1);
    if (auto needs = from_lines(text, depth))
        return needs;
    return from_groups(text, depth);
}

std::optional<std::vector<Need>> from_value(const nlohmann::json& value, std::size_t depth)
{
    // A string costs two levels. With an answer held as text in "result" and a start at depth 0,
    // the object is read at 1, the string at 2, its text at 3 and the answer at 4.
    if (depth > max_depth)
        return std::nullopt;
    if (is_answer_object(value))
        return from_answer(value);
    if (value.is_string())
        return from_text(value.get_ref<const std::string&>(), depth + 1);
    if (value.is_array()) {
        // From the back, so that in a list of events a later reply wins over an earlier one.
        for (auto element = value.rbegin(); element != value.rend(); ++element)
            if (auto needs = from_value(*element, depth + 1))
                return needs;
        return std::nullopt;
    }
    if (!value.is_object())
        return std::nullopt;
    // A user message holds what was asked, not what was answered, so nothing below it is searched.
    if (auto role = value.find("role"); role != value.end() && *role == "user")
        return std::nullopt;
    for (auto member : reply_members)
        if (auto found = value.find(member); found != value.end())
            if (auto needs = from_value(*found, depth + 1))
                return needs;
    return std::nullopt;
}

} // namespace quv::find_skill::agents::envelope
