/*
 * Turns a report's JSON text into a Report: the text itself plus the facts picked from it in one
 * forward pass. from_text, from_json and read_value all end in adopt_text, which has facts_of
 * parse the string and only then takes it over, so that text and facts match. A member of the
 * wrong type costs only its own fact, while text that does not parse as an object yields no facts
 * at all. json() goes the other way and parses the kept text again.
 */
#include "reports/report.h"

#include <limits>

#include "util/json/read.h"

namespace quv::reports {
namespace {

namespace ondemand = simdjson::ondemand;

std::optional<std::string> string_of(ondemand::value value)
{
    std::string_view text;
    if (value.get_string().get(text))
        return std::nullopt;
    // Copied, since the view points into the parser's buffer, which the next report overwrites.
    return std::string(text);
}

// Nothing for a fraction, a negative number, one past 64 unsigned bits or a value that is no
// number: 5 gives 5, while 5.0 and -5 give nothing.
std::optional<std::uint64_t> whole_of(ondemand::value value)
{
    std::uint64_t number = 0;
    ondemand::number_type type;
    if (value.get_number_type().get(type) || type == ondemand::number_type::floating_point_number
        || value.get_uint64().get(number))
        return std::nullopt;
    return number;
}

// Like whole_of, but signed and with 0 for what does not fit: -5 stays -5, while 1.5 and
// 9223372036854775808 become 0.
std::int64_t at_of(ondemand::value value)
{
    std::int64_t number = 0;
    ondemand::number_type type;
    if (value.get_number_type().get(type) || type == ondemand::number_type::floating_point_number
        || value.get_int64().get(number))
        return 0;
    return number;
}

// Members of an object by key; of a key given twice the last one counts.
template<typename Visit> simdjson::error_code each_member(ondemand::value value, Visit&& visit)
{
    ondemand::object object;
    if (auto code = value.get_object().get(object))
        return code;
    for (auto entry : object) {
        ondemand::field field;
        // The walk stops at the first error, but the members before it have already been visited,
        // so a caller that ignores the code keeps what they gave.
        if (auto code = std::move(entry).get(field))
            return code;
        std::string_view key;
        if (auto code = field.unescaped_key().get(key))
            return code;
        visit(key, field.value());
    }
    return simdjson::SUCCESS;
}

// Reads the text where it is: its string keeps room for the parser's padding.
Result<ReportFacts> facts_of(std::string& text)
{
    // One parser per thread, local to this function, reuses its buffers from report to report.
    // read_value comes here in the middle of another document, and a parser shared with that one
    // would lose its place.
    thread_local ondemand::parser parser;
    // simdjson may read up to SIMDJSON_PADDING bytes past the end of the text, so the string needs
    // that much spare capacity. from_text reserves it beforehand; this covers strings that come
    // straight to adopt_text.
    if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING)
        text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    ondemand::document document;
    if (parser.iterate(simdjson::padded_string_view(text)).get(document))
        return fail("invalid report");
    ondemand::value root;
    if (document.get_value().get(root))
        return fail("invalid report");
    ReportFacts facts;
    auto code = each_member(root, [&](std::string_view key, ondemand::value value) {
        if (key == "id") {
            facts.id = string_of(value).value_or("");
        } else if (key == "at") {
            facts.at = at_of(value);
        } else if (key == "agent") {
            // Reset first because the last of repeated keys counts: a second `agent` without a
            // name leaves none.
            facts.agent.reset();
            (void)each_member(value, [&](std::string_view inner, ondemand::value name) {
                if (inner == "name")
                    facts.agent = string_of(name);
            });
        } else if (key == "skills") {
            facts.skills.clear();
            ondemand::array list;
            if (value.get_array().get(list))
                return;
            for (auto element : list) {
                ondemand::value skill;
                if (std::move(element).get(skill))
                    continue;
                std::optional<std::string> id;
                (void)each_member(skill, [&](std::string_view inner, ondemand::value part) {
                    if (inner == "id")
                        id = string_of(part);
                });
                // A skill that is no object or has no string id is left out; the others stay.
                if (id)
                    facts.skills.push_back(std::move(*id));
            }
        } else if (key == "outcome") {
            facts.completed = string_of(value) == "completed";
        } else if (key == "rating") {
            facts.rating = whole_of(value);
        } else if (key == "tokens") {
            // A part that is missing or no whole number adds 0: input 1200 with output null gives
            // 1200, and an empty object gives 0 rather than nothing.
            std::uint64_t sum = 0;
            bool object = !each_member(value, [&](std::string_view inner, ondemand::value count) {
                if (inner == "input" || inner == "output")
                    sum += whole_of(count).value_or(0);
            });
            facts.tokens = object ? std::optional<std::uint64_t>(sum) : std::nullopt;
        }
    });
    if (code)
        return fail("invalid report");
    return facts;
}

} // namespace

Result<Report> Report::from_text(std::string_view text)
{
    std::string own;
    own.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    own.assign(text);
    return adopt_text(std::move(own));
}

Result<Report> Report::adopt_text(std::string text)
{
    Report report;
    // Parsed before the move: facts_of may grow the string, and the facts own their strings, so
    // moving the text leaves them whole.
    report.m_facts = QUV_TRY(facts_of(text));
    report.m_text = std::move(text);
    return report;
}

Report Report::from_json(const util::json::Ordered& json)
{
    auto made = adopt_text(util::json::to_text(json));
    // JSON that is no object gives the empty report, whose text is `{}`, instead of an error.
    return made ? std::move(*made) : Report {};
}

util::json::Ordered Report::json() const
{
    auto read = util::json::read_text<util::json::Ordered>(m_text);
    return read ? std::move(*read) : util::json::Ordered::object();
}

Status read_value(util::json::Value& value, Report& out, util::json::Cursor& cursor)
{
    ondemand::object object;
    if (value.get_object().get(object))
        return fail(cursor.invalid_type(value, "a map"));
    std::string_view raw;
    // raw_json walks the object to its end, so the outer reader goes on behind it, and gives the
    // text as it was written, spaces included.
    if (auto code = object.raw_json().get(raw))
        return fail(cursor.syntax(code));
    auto report = Report::from_text(raw);
    if (!report)
        return fail(report.error());
    out = std::move(*report);
    return {};
}

void write_value(util::json::Ordered& out, const Report& report)
{
    out = report.json();
}

} // namespace quv::reports
