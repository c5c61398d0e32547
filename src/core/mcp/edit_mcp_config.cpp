#include "core/mcp/edit_mcp_config.h"

#include "core/mcp/edit_formats.h"
#include "util/text/unicode.h"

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
    return mcp_detail::edit_json(request);
}

} // namespace quv::core
