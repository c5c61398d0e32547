#include "core/config_edit/agent_json.h"

#include "util/json/read.h"

namespace quv::core::config_edit {

namespace {

// A value the kit's reader only checks, to phrase a failure as it does.
struct Checked { };

Status read_value(util::json::Value& value, Checked&, util::json::Cursor& cursor)
{
    return util::json::check_value(value, cursor);
}

} // namespace

Result<JsonDocument> read_agent_json(std::string_view text, const std::vector<std::string>& path)
{
    Result<JsonDocument> document = fail("byte order mark before the value");
    if (!text.starts_with("\xEF\xBB\xBF")) {
        document = JsonDocument::outline(text, JsonDialect::strict, path);
        if (document)
            return document;
    }
    // The failure in the words of the kit's reader, which the rest of the
    // program shows for JSON it cannot read.
    auto checked = util::json::read_text<Checked>(text);
    return fail(checked ? document.error() : checked.error());
}

} // namespace quv::core::config_edit
