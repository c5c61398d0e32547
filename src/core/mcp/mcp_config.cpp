/*
 * Turns an item's install config into the server entry one agent expects. The `type` field selects
 * the local or the remote builder, which first checks the command or address and then shapes the
 * entry by the agent's format. Both return a failure rather than a partial entry.
 */
#include "core/mcp/mcp_config.h"

#include <string>
#include <vector>

#include "core/mcp/stdio_command.h"
#include "util/url/url.h"

namespace quv::core {

namespace {

Result<nlohmann::json> local_server(const Agent& agent, const nlohmann::json& config)
{
    auto command = config.find("command");
    if (command == config.end() || !command->is_string()
        || (command->get_ref<const std::string&>() != "npx"
            && command->get_ref<const std::string&>() != "uvx"))
        return fail("Geçersiz MCP komutu.");
    auto arguments = config.find("args");
    if (arguments == config.end() || !arguments->is_array())
        return fail("MCP komutu eksik.");
    // Copied out as strings because stdio_command_allowed takes a span of them; a number or
    // boolean among the arguments fails here.
    std::vector<std::string> words;
    for (const auto& argument : *arguments) {
        if (!argument.is_string())
            return fail("Geçersiz MCP komutu.");
        words.push_back(argument.get<std::string>());
    }
    if (!stdio_command_allowed(command->get_ref<const std::string&>(), words))
        return fail("Geçersiz MCP komutu.");
    auto entry = nlohmann::json::object();
    if (agent.format == "opencode") {
        // This format keeps the program and its arguments in one array: "npx" with ["-y", "name"]
        // becomes ["npx", "-y", "name"].
        auto line = nlohmann::json::array({ *command });
        line.insert(line.end(), arguments->begin(), arguments->end());
        entry["type"] = "local";
        entry["command"] = std::move(line);
        return entry;
    }
    entry["command"] = *command;
    entry["args"] = *arguments;
    return entry;
}

Result<nlohmann::json> remote_server(const Agent& agent, const nlohmann::json& config)
{
    auto url = config.find("url");
    if (url == config.end() || !url->is_string())
        return fail("MCP adresi eksik.");
    const auto& text = url->get_ref<const std::string&>();
    // The URL reader knows only web schemes; an address of any other scheme
    // is well-formed but not one the agent may be sent to.
    auto scheme = util::url::scheme_of(text);
    bool web_scheme = scheme && (*scheme == "http" || *scheme == "https");
    // Text without a scheme also goes to the parser, so the caller gets the parser's own error.
    // Another scheme, such as ftp, skips it and gets the general failure at the end.
    if (!scheme || web_scheme) {
        auto parsed = QUV_TRY(util::url::Url::parse(text));
        auto type = config.find("type");
        bool http
            = type != config.end() && type->is_string() && type->get_ref<const std::string&>() == "http";
        // Plain http parses but is refused, as are a user name or password in the address and any
        // brace in the raw text. The config must also say "http" as its `type`, so a missing type
        // fails.
        if (http && parsed.scheme() == "https" && parsed.username().empty() && parsed.password().empty()
            && text.find_first_of("{}") == std::string::npos) {
            auto entry = nlohmann::json::object();
            if (agent.format == "antigravity") {
                entry["serverUrl"] = text;
            } else {
                // The address is passed on as written, not rebuilt from its parsed parts. The toml
                // and cursor formats get `url` alone.
                entry["url"] = text;
                if (agent.format == "opencode")
                    entry["type"] = "remote";
                else if (agent.format != "toml" && agent.format != "cursor")
                    entry["type"] = "http";
            }
            return entry;
        }
    }
    return fail("Geçersiz MCP bağlantısı.");
}

} // namespace

Result<nlohmann::json> mcp_config(const Agent& agent, const nlohmann::json& config)
{
    if (!config.is_object())
        return fail("MCP adresi eksik.");
    auto type = config.find("type");
    // Any other type, or none, is treated as remote, where only "http" gets through.
    if (type != config.end() && type->is_string() && type->get_ref<const std::string&>() == "stdio")
        return local_server(agent, config);
    return remote_server(agent, config);
}

} // namespace quv::core
