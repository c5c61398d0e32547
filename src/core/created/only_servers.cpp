#include <string>

#include "core/config_edit/agent_json.h"
#include "core/config_edit/json_document.h"
#include "core/config_edit/toml_document.h"
#include "core/created/registry.h"
#include "util/text/unicode.h"

namespace quv::core::created {

namespace {

// A comment is the user's own content, so a file with one is never empty.
bool has_toml_comment_line(std::string_view text)
{
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        auto line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (util::text::trim_start(line).starts_with("#"))
            return true;
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return false;
}

bool has_json_comment(std::string_view text)
{
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            return true;
        }
    }
    return false;
}

bool toml_only_servers(std::string_view text, Servers servers)
{
    auto document = config_edit::parse_toml(text);
    if (!document || has_toml_comment_line(text))
        return false;
    if (const auto* map = document->get("mcp_servers"); map && map->is_table()) {
        if (servers == Servers::allowed || map->as_table()->empty())
            document->erase("mcp_servers");
    }
    return document->empty();
}

bool opencode_member_passes(const std::string& key, const nlohmann::json& value, Servers servers)
{
    if (key != "mcp" || !value.is_object())
        return false;
    for (const auto& [name, server] : value.items()) {
        if (servers == Servers::allowed) {
            if (!server.is_object())
                return false;
        } else if (name != "servers" || server != nlohmann::json::object()) {
            return false;
        }
    }
    return true;
}

// Read as an outline: the root's keys and the map are all the test needs,
// and a file the agent has filled can be very large.
bool json_only_servers(std::string_view text, Servers servers)
{
    constexpr std::string_view servers_key = "mcpServers";
    auto document = config_edit::read_agent_json(text, { std::string(servers_key) });
    if (!document)
        return false;
    const auto& root = document->root();
    if (root.kind != config_edit::JsonNode::Kind::object)
        return false;
    for (const auto& member : root.members) {
        if (member.key != servers_key)
            return false;
    }
    auto map = root.find_member(servers_key);
    if (!map)
        return true;
    const auto& value = root.member_value(*map);
    return value.kind == config_edit::JsonNode::Kind::object
        && (servers == Servers::allowed || value.members.empty());
}

} // namespace

bool only_servers(const Agent& agent, std::string_view text, Servers servers)
{
    if (util::text::trim(text).empty())
        return true;
    if (agent.format == "toml")
        return toml_only_servers(text, servers);
    if (agent.format != "opencode")
        return json_only_servers(text, servers);
    if (has_json_comment(text))
        return false;
    auto document = config_edit::JsonDocument::parse(text, config_edit::JsonDialect::with_comments);
    if (!document)
        return false;
    auto value = document->value();
    if (!value.is_object())
        return false;
    for (const auto& [key, member] : value.items()) {
        if (!opencode_member_passes(key, member, servers))
            return false;
    }
    return true;
}

} // namespace quv::core::created
