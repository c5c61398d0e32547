#include "core/mcp/edit_mcp_config.h"

#include "core/mcp/edit_formats.h"
#include "util/json/read.h"
#include "util/text/unicode.h"

namespace quv::core {

namespace mcp_detail {

namespace {

// A value the kit's reader only checks, to phrase a failure as it does.
struct Checked { };

Status read_value(util::json::Value& value, Checked&, util::json::Cursor& cursor)
{
    return util::json::check_value(value, cursor);
}

} // namespace

Result<config_edit::JsonDocument> read_agent_json(std::string_view text)
{
    Result<config_edit::JsonDocument> document = fail("byte order mark before the value");
    if (!text.starts_with("\xEF\xBB\xBF")) {
        document
            = config_edit::JsonDocument::outline(text, config_edit::JsonDialect::strict, { servers_key });
        if (document)
            return document;
    }
    // The failure in the words of the kit's reader, which the rest of the
    // program shows for JSON it cannot read.
    auto checked = util::json::read_text<Checked>(text);
    return fail(checked ? document.error() : checked.error());
}

bool is_blank(std::string_view text)
{
    return util::text::trim(text).empty();
}

} // namespace mcp_detail

Result<std::string> edit_mcp_config(std::string_view text, const Agent& agent, std::string_view name,
    const nlohmann::json& entry, McpEdit edit, EmptyMap empty_map)
{
    mcp_detail::EditRequest request { text, name, entry, edit, empty_map };
    if (agent.format == "toml")
        return mcp_detail::edit_toml(request);
    if (agent.format == "opencode")
        return mcp_detail::edit_opencode(request);
    return mcp_detail::edit_json(request);
}

} // namespace quv::core
