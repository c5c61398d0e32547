#include <algorithm>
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

using config_edit::JsonNode;

// Whether an object holds nothing, or nothing but one member `key` whose
// value is an object (`map` is then set to it). A key that repeats is
// another member: readers take its last value only, so the earlier one is
// content of its own that the test would not see.
bool holds_at_most_one_map(const JsonNode& object, std::string_view key, const JsonNode*& map)
{
    map = nullptr;
    if (object.kind != JsonNode::Kind::object || object.members.size() > 1)
        return false;
    if (object.members.empty())
        return true;
    if (object.members.front().key != key || object.member_value(0).kind != JsonNode::Kind::object)
        return false;
    map = &object.member_value(0);
    return true;
}

// Read as an outline: the root's keys and the map are all the test needs,
// and a file the agent has filled can be very large.
bool json_only_servers(std::string_view text, Servers servers)
{
    constexpr std::string_view servers_key = "mcpServers";
    auto document = config_edit::read_agent_json(text, { std::string(servers_key) });
    const JsonNode* map = nullptr;
    if (!document || !holds_at_most_one_map(document->root(), servers_key, map))
        return false;
    return !map || servers == Servers::allowed || map->members.empty();
}

// OpenCode keeps its servers in `mcp`, or in `mcp.servers` as other tools
// wrote them.
bool opencode_only_servers(std::string_view text, Servers servers)
{
    if (has_json_comment(text))
        return false;
    auto document = config_edit::JsonDocument::parse(text, config_edit::JsonDialect::with_comments);
    const JsonNode* mcp = nullptr;
    if (!document || !holds_at_most_one_map(document->root(), "mcp", mcp))
        return false;
    if (!mcp)
        return true;
    if (servers == Servers::allowed) {
        return std::ranges::all_of(mcp->members,
            [](const auto& member) { return member.value.front().kind == JsonNode::Kind::object; });
    }
    const JsonNode* nested = nullptr;
    return holds_at_most_one_map(*mcp, "servers", nested) && (!nested || nested->members.empty());
}

} // namespace

bool only_servers(const Agent& agent, std::string_view text, Servers servers)
{
    if (util::text::trim(text).empty())
        return true;
    if (agent.format == "toml")
        return toml_only_servers(text, servers);
    if (agent.format == "opencode")
        return opencode_only_servers(text, servers);
    return json_only_servers(text, servers);
}

} // namespace quv::core::created
