/*
 * Loads an agent's configuration and reduces every outcome to a state. `read_config` fetches the
 * bytes and hands them to `parse_config`, which picks the parser by the agent's format and fills
 * either the TOML table or the JSON object, leaving the other empty. A failure on the way becomes
 * `invalid` with its text.
 */
#include <cerrno>

#include "core/agent_config/agent_config.h"
#include "core/config_edit/json_document.h"
#include "core/config_edit/toml_document.h"
#include "core/files/read_optional.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace {

ConfigRead invalid(std::string error)
{
    ConfigRead read;
    read.state = ConfigRead::State::invalid;
    read.error = std::move(error);
    return read;
}

bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

ConfigRead parse_config(const Agent& agent, std::string_view text)
{
    if (!util::text::is_valid_utf8(text))
        return invalid("The configuration is not UTF-8 text.");
    ConfigRead read;
    read.state = ConfigRead::State::ok;
    if (agent.format == "toml") {
        auto table = config_edit::parse_toml(text);
        if (!table)
            return invalid("TOML: " + table.error());
        read.toml = std::make_shared<const toml::table>(std::move(*table));
        return read;
    }
    // A blank file counts as a valid configuration without servers; an empty text would fail as
    // JSON.
    if (blank(text)) {
        read.json = nlohmann::json::object();
        return read;
    }
    // Only "opencode" may have comments and uses `mcp`; the other formats left here are read as
    // strict JSON with `mcpServers`.
    bool comments = agent.format == "opencode";
    // Only the member that holds the servers is built: the rest of an
    // agent's file (its history) can be hundreds of megabytes.
    std::string servers_key = comments ? "mcp" : "mcpServers";
    auto document = config_edit::JsonDocument::outline(text,
        comments ? config_edit::JsonDialect::with_comments : config_edit::JsonDialect::strict,
        { servers_key });
    if (!document)
        return invalid((comments ? "JSONC: " : "JSON: ") + document.error());
    const auto& root = document->root();
    if (root.kind != config_edit::JsonNode::Kind::object)
        return invalid("The configuration is not an object.");
    read.json = nlohmann::json::object();
    // Without the member the object stays empty and the state is still `ok`.
    if (auto servers = root.find_member(servers_key))
        read.json[servers_key] = document->value_of(root.member_value(*servers));
    return read;
}

ConfigRead read_config(const Agent& agent)
{
    // Into memory that the read alone fills: an agent's file can be hundreds
    // of megabytes.
    auto bytes = read_optional_bytes(agent.config);
    if (!bytes)
        return invalid(bytes.error());
    // The read worked but found no file: a default `ConfigRead` is `missing`, which keeps this
    // apart from the read error above.
    if (!*bytes)
        return ConfigRead {};
    return parse_config(agent, (*bytes)->view());
}

} // namespace quv::core
