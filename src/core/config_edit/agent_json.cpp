#include "core/config_edit/agent_json.h"

#include <algorithm>

#include "core/config_edit/escapes.h"
#include "util/json/read.h"

namespace quv::core::config_edit {

namespace {

// A value the kit's reader only checks, to phrase a failure as it does.
struct Checked { };

Status read_value(util::json::Value& value, Checked&, util::json::Cursor& cursor)
{
    return util::json::check_value(value, cursor);
}

// Spells every escape of a surrogate half as U+FFFD's, which has the same
// length: the kit's reader refuses the lone halves the agents' files may
// hold, and must name the fault the outline found, at the same place.
void spell_surrogates_as_replacements(char* text, std::size_t size)
{
    std::string_view view(text, size);
    for (std::size_t at = view.find('\\'); at != std::string_view::npos; at = view.find('\\', at)) {
        auto unit = at + 6 <= size && view[at + 1] == 'u' ? hex_value(view.substr(at + 2, 4)) : std::nullopt;
        if (unit && is_surrogate(*unit))
            std::copy_n("FFFD", 4, text + at + 2);
        // Past the escape's letter: an escaped backslash starts no escape.
        at += 2;
    }
}

} // namespace

Result<JsonDocument> read_agent_json(std::string_view text, const std::vector<std::string>& path)
{
    auto document = JsonDocument::outline(text, JsonDialect::strict, path);
    if (document)
        return document;
    // The failure in the words of the kit's reader, which the rest of the
    // program shows for JSON it cannot read.
    simdjson::padded_string padded(text);
    spell_surrogates_as_replacements(padded.data(), padded.size());
    auto checked = util::json::read_padded<Checked>(padded);
    return fail(checked ? document.error() : checked.error());
}

} // namespace quv::core::config_edit
