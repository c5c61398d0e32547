/*
 * Edits a JSON-with-comments file whose servers stand either directly in `mcp` or in
 * `mcp.servers`. `edit_opencode` first settles which container applies, then makes each change
 * twice: on `expected`, a copy of the parsed content, and on the text through the splicing
 * helpers. The final text is parsed again and must equal `expected`, so a change made on one side
 * needs its match on the other.
 */
#include <string>
#include <vector>

#include "core/config_edit/json_document.h"
#include "core/config_edit/json_edit.h"
#include "core/mcp/edit_formats.h"

namespace quv::core::mcp_detail {

namespace {

using config_edit::JsonDialect;
using config_edit::JsonDocument;
using config_edit::JsonNode;

// OpenCode keeps its servers directly in `mcp`, each with a `type`; other
// tools wrote them into `mcp.servers`.
bool holds_opencode_servers(const nlohmann::json& mcp)
{
    for (const auto& [key, value] : mcp.items()) {
        if (!value.is_object())
            continue;
        auto type = value.find("type");
        if (type != value.end() && (*type == "local" || *type == "remote"))
            return true;
    }
    return false;
}

// The member written for a new entry: `type` first, as OpenCode writes it.
nlohmann::ordered_json written_entry(const nlohmann::json& entry, bool in_mcp)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // A string `url` makes the entry remote; anything else is local, with a null `command` when
    // the entry has none. Other fields of the entry are not carried over.
    auto url = entry.find("url");
    if (url != entry.end() && url->is_string()) {
        out["type"] = "remote";
        out["url"] = *url;
    } else {
        out["type"] = "local";
        auto command = entry.find("command");
        out["command"] = command == entry.end() ? nlohmann::ordered_json() : nlohmann::ordered_json(*command);
    }
    if (in_mcp)
        out["enabled"] = true;
    return out;
}

nlohmann::json plain(const nlohmann::ordered_json& value)
{
    return nlohmann::json(value);
}

Result<std::string> remove_if_empty(
    std::string text, const std::vector<std::string>& path, const std::string& key, nlohmann::json& parent)
{
    // `parent` is the part of the expected content found at `path`, so the key leaves it and the
    // text together. The text is parsed afresh because an earlier removal has changed it since the
    // last parse.
    if (!parent[key].empty())
        return text;
    parent.erase(key);
    auto document = QUV_TRY(JsonDocument::parse(text, JsonDialect::with_comments));
    return QUV_TRY(config_edit::remove_json_member(document, path, key)).str();
}

} // namespace

Result<std::string> edit_opencode(const EditRequest& request)
{
    std::string name(request.name);
    auto document = QUV_TRY(
        JsonDocument::parse(is_blank(request.text) ? "{}\n" : request.text, JsonDialect::with_comments));
    if (document.root().kind != JsonNode::Kind::object)
        return fail("Invalid OpenCode config object.");
    auto expected = document.value();
    if (expected.contains("mcp") && !expected["mcp"].is_object())
        return fail("Invalid OpenCode MCP config.");
    // Noted before the indexing below, which creates a missing `mcp` as null; that null is then
    // replaced by an empty object.
    bool had_mcp = expected.contains("mcp");
    auto& mcp = expected["mcp"];
    if (!had_mcp)
        mcp = nlohmann::json::object();

    // An addition goes directly into `mcp` when there is no `servers` and some member has type
    // local or remote; a removal goes where the name is found, falling back to `servers`.
    bool in_mcp = request.edit == McpEdit::add ? !mcp.contains("servers") && holds_opencode_servers(mcp)
                                               : mcp.contains(name);
    bool had_servers = mcp.contains("servers");
    if (!in_mcp) {
        if (had_servers && !mcp["servers"].is_object())
            return fail("Invalid OpenCode MCP server map.");
        if (!had_servers)
            mcp["servers"] = nlohmann::json::object();
    }
    auto& container = in_mcp ? mcp : mcp["servers"];
    std::vector<std::string> container_path { "mcp" };
    if (!in_mcp)
        container_path.push_back("servers");

    std::string text;
    if (request.edit == McpEdit::add) {
        if (container.contains(name))
            return fail(duplicate_mcp_entry);
        auto member = written_entry(request.entry, in_mcp);
        container[name] = plain(member);
        // Only the part of the path that is missing is written, as one member.
        nlohmann::ordered_json value = member;
        std::string key = name;
        std::vector<std::string> path = container_path;
        // Wrapping works outwards. Adding `a` to `{}` first makes the value `{"a": entry}` under
        // the key `servers`, then `{"servers": {"a": entry}}` under the key `mcp`, with an empty
        // path for the root.
        if (!in_mcp && !had_servers) {
            value = nlohmann::ordered_json { { key, value } };
            key = "servers";
            path = { "mcp" };
        }
        if (!had_mcp) {
            value = nlohmann::ordered_json { { key, value } };
            key = "mcp";
            path = {};
        }
        text = QUV_TRY(config_edit::append_json_member(document, path, key, value)).str();
    } else {
        if (!container.contains(name))
            return fail(entry_missing);
        // New entries directly in `mcp` are written with `enabled` true and those in `servers`
        // without it, so the wanted entry is fitted to its place before the comparison.
        auto wanted = request.entry;
        if (in_mcp)
            wanted["enabled"] = true;
        else if (wanted.is_object())
            wanted.erase("enabled");
        if (request.check == EntryCheck::same && container[name] != wanted)
            return fail(entry_changed);
        container.erase(name);
        text = QUV_TRY(config_edit::remove_json_member(document, container_path, name)).str();
        if (request.empty_map == EmptyMap::drop) {
            // The inner map goes first, since `mcp` is not empty while it still holds `servers`.
            // Removing the sole entry of `{"mcp": {"servers": {"a": ...}}}` this way leaves an
            // empty root object.
            if (!in_mcp)
                text = QUV_TRY(remove_if_empty(std::move(text), { "mcp" }, "servers", mcp));
            text = QUV_TRY(remove_if_empty(std::move(text), {}, "mcp", expected));
        }
    }
    auto reread = JsonDocument::parse(text, JsonDialect::with_comments);
    if (!reread || reread->value() != expected)
        return fail(edit_check_failed);
    return text;
}

} // namespace quv::core::mcp_detail
