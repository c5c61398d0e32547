/*
 * Brings the servers of the different configuration formats into one shape, JSON maps from name to
 * entry. TOML entries are summarised, JSON entries are copied as they stand. `find_server`
 * searches those maps, so it follows the same format rules.
 */
#include "core/agent_config/agent_config.h"

namespace quv::core {

namespace {

// What the health view compares of a TOML entry: its address, or its command
// with the text arguments.
nlohmann::json toml_summary(const toml::node& node)
{
    const auto* table = node.as_table();
    if (!table)
        return nlohmann::json::object();
    // An address wins: an entry with both `url` and `command` is reported by its `url` alone.
    if (auto url = (*table)["url"].value<std::string>())
        return { { "url", *url } };
    if (auto command = (*table)["command"].value<std::string>()) {
        auto args = nlohmann::json::array();
        if (const auto* list = (*table)["args"].as_array()) {
            for (const auto& element : *list) {
                // Arguments that are not strings are skipped: ["-y", 3, "x"] becomes ["-y", "x"].
                if (auto text = element.value<std::string>())
                    args.push_back(*text);
            }
        }
        return { { "command", *command }, { "args", args } };
    }
    // An entry with neither keeps its name in the map, with an empty object as its value.
    return nlohmann::json::object();
}

} // namespace

std::vector<nlohmann::json> server_maps(const ConfigRead& config, const Agent& agent)
{
    std::vector<nlohmann::json> maps;
    if (config.state != ConfigRead::State::ok)
        return maps;
    if (agent.format == "toml") {
        if (!config.toml)
            return maps;
        if (const auto* servers = (*config.toml)["mcp_servers"].as_table()) {
            auto map = nlohmann::json::object();
            for (const auto& [name, entry] : *servers)
                map[std::string(name.str())] = toml_summary(entry);
            maps.push_back(std::move(map));
        }
        return maps;
    }
    if (!config.json.is_object())
        return maps;
    if (agent.format == "opencode") {
        auto mcp = config.json.find("mcp");
        if (mcp == config.json.end() || !mcp->is_object())
            return maps;
        // Servers may sit under `mcp.servers` or directly under `mcp`, and both are collected:
        // {"servers": {"a": {}}, "b": {}} gives the maps {"a": {}} and {"b": {}}.
        auto servers = mcp->find("servers");
        if (servers != mcp->end() && servers->is_object())
            maps.push_back(*servers);
        // A copy, as `config` is const; `servers` is removed so that it is not taken for a
        // server's name.
        auto direct = *mcp;
        direct.erase("servers");
        maps.push_back(std::move(direct));
        return maps;
    }
    auto servers = config.json.find("mcpServers");
    if (servers != config.json.end() && servers->is_object())
        maps.push_back(*servers);
    return maps;
}

// The first map with the name wins, so for OpenCode an entry under `servers` hides a direct one.
// The entry is returned as a copy because the maps live only for the loop.
std::optional<nlohmann::json> find_server(
    const ConfigRead& config, const Agent& agent, std::string_view name)
{
    for (const auto& map : server_maps(config, agent)) {
        auto found = map.find(std::string(name));
        if (found != map.end())
            return *found;
    }
    return std::nullopt;
}

} // namespace quv::core
