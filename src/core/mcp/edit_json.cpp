#include <fmt/format.h>

#include "core/config_edit/json_document.h"
#include "core/config_edit/json_edit.h"
#include "core/mcp/edit_formats.h"

namespace quv::core::mcp_detail {

namespace {

using config_edit::JsonDialect;
using config_edit::JsonDocument;
using config_edit::JsonNode;

constexpr const char* servers_key = "mcpServers";

// The checks made on the file as the agent reads it, before any edit.
Status check_strict(const EditRequest& request)
{
    auto value = read_strict_json(request.text);
    if (!value)
        return fail(fmt::format("JSON ayarı okunamadı: {}", value.error()));
    if (!value->is_object())
        return fail("Yapılandırma nesne olmalı.");
    auto servers = value->find(servers_key);
    if (servers != value->end() && !servers->is_object())
        return fail("MCP yapılandırması geçersiz.");
    bool present = servers != value->end() && servers->contains(request.name);
    if (request.edit == McpEdit::remove
        && (!present || (*servers)[std::string(request.name)] != request.entry))
        return fail(entry_changed);
    if (request.edit == McpEdit::add && present)
        return fail(duplicate_entry);
    return {};
}

Result<std::string> edited_text(
    const JsonDocument& document, const EditRequest& request, nlohmann::json& expected)
{
    std::string name(request.name);
    const auto& root = document.root();
    auto servers = root.find_member(servers_key);
    if (servers && root.member_value(*servers).kind != JsonNode::Kind::object)
        return fail("MCP yapılandırması geçersiz.");
    if (request.edit == McpEdit::add) {
        expected[servers_key][name] = request.entry;
        if (servers)
            return config_edit::append_json_member(
                document, { std::string(servers_key) }, name, nlohmann::ordered_json(request.entry));
        nlohmann::ordered_json map = nlohmann::ordered_json::object();
        map[name] = nlohmann::ordered_json(request.entry);
        return config_edit::append_json_member(document, {}, servers_key, map);
    }
    if (!servers || !root.member_value(*servers).find_member(name))
        return fail(entry_missing);
    auto text = QUV_TRY(config_edit::remove_json_member(document, { std::string(servers_key) }, name));
    expected[servers_key].erase(name);
    if (request.empty_map == EmptyMap::drop && expected[servers_key].empty()) {
        expected.erase(servers_key);
        auto reread = QUV_TRY(JsonDocument::parse(text, JsonDialect::with_comments));
        text = QUV_TRY(config_edit::remove_json_member(reread, {}, servers_key));
    }
    return text;
}

} // namespace

Result<std::string> edit_json(const EditRequest& request)
{
    bool blank = is_blank(request.text);
    if (!blank)
        QUV_TRY(check_strict(request));
    else if (request.edit == McpEdit::remove)
        return fail(entry_changed);
    auto document = QUV_TRY(JsonDocument::parse(blank ? "{}\n" : request.text, JsonDialect::with_comments));
    if (document.root().kind != JsonNode::Kind::object)
        return fail("Yapılandırma nesne olmalı.");
    auto expected = document.value();
    auto text = edited_text(document, request, expected);
    if (!text)
        return text;
    auto reread = read_strict_json(*text);
    if (!reread || *reread != expected)
        return fail(edit_check_failed);
    return text;
}

} // namespace quv::core::mcp_detail
