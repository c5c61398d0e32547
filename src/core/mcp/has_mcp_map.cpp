/*
 * Tells whether an agent's config text already has a map of MCP servers, looking under the key its
 * format uses. Blank text has none, while text that cannot be parsed is reported as having one, so
 * false means the map is known to be absent.
 */
#include "core/config_edit/agent_json.h"
#include "core/config_edit/json_document.h"
#include "core/config_edit/toml_document.h"
#include "core/mcp/edit_formats.h"
#include "core/mcp/edit_mcp_config.h"

namespace quv::core {

bool has_mcp_map(const Agent& agent, std::string_view text)
{
    if (mcp_detail::is_blank(text))
        return false;
    if (agent.format == "toml") {
        auto table = config_edit::parse_toml(text);
        return !table || table->contains("mcp_servers");
    }
    if (agent.format == "opencode") {
        auto document = config_edit::JsonDocument::parse(text, config_edit::JsonDialect::with_comments);
        if (!document)
            return true;
        // A root that is not an object, such as an array, parses but has no map.
        auto value = document->value();
        return value.is_object() && value.contains("mcp");
    }
    auto document = config_edit::read_agent_json(text, {});
    if (!document)
        return true;
    const auto& root = document->root();
    return root.kind == config_edit::JsonNode::Kind::object && root.find_member(mcp_detail::servers_key);
}

} // namespace quv::core
