#include "core/mcp/edit_mcp_config.h"

#include "core/mcp/edit_formats.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace mcp_detail {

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
    return QUV_TRY(mcp_detail::edit_json(request)).text.str();
}

Result<McpConfigEdit> splice_mcp_config(std::string_view text, const Agent& agent, std::string_view name,
    const nlohmann::json& entry, McpEdit edit, EmptyMap empty_map)
{
    if (agent.format == "toml" || agent.format == "opencode") {
        // Their readers pass bytes in comments unread.
        QUV_TRY(util::text::validate_utf8(text));
        auto edited = QUV_TRY(edit_mcp_config(text, agent, name, entry, edit, empty_map));
        return McpConfigEdit { config_edit::SplicedText(std::move(edited)), has_mcp_map(agent, text) };
    }
    // The strict reader refuses bytes that are not UTF-8 wherever they stand,
    // and its one reading tells whether the map was there.
    return mcp_detail::edit_json({ text, name, entry, edit, empty_map });
}

} // namespace quv::core
