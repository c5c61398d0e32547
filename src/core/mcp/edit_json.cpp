#include <map>
#include <optional>

#include <fmt/format.h>

#include "core/config_edit/agent_json.h"
#include "core/config_edit/json_document.h"
#include "core/config_edit/json_edit.h"
#include "core/mcp/edit_formats.h"

namespace quv::core::mcp_detail {

namespace {

using config_edit::JsonDialect;
using config_edit::JsonDocument;
using config_edit::JsonNode;

// What the map must hold after the edit; none when the edit takes it out of
// the root.
using ExpectedMap = std::optional<nlohmann::json>;

// The root's members as readers take them: of a repeated key the last one.
std::map<std::string_view, const JsonNode*> last_members(const JsonNode& root)
{
    std::map<std::string_view, const JsonNode*> members;
    for (std::size_t i = 0; i < root.members.size(); ++i)
        members[root.members[i].key] = &root.member_value(i);
    return members;
}

// The checks made on the file as the agent reads it, before any edit.
Status check_entry(const JsonDocument& document, const EditRequest& request)
{
    const auto& root = document.root();
    if (root.kind != JsonNode::Kind::object)
        return fail("Yapılandırma nesne olmalı.");
    auto found = root.find_member(servers_key);
    if (found && root.member_value(*found).kind != JsonNode::Kind::object)
        return fail("MCP yapılandırması geçersiz.");
    const JsonNode* entry = nullptr;
    if (found) {
        const auto& servers = root.member_value(*found);
        if (auto member = servers.find_member(request.name))
            entry = &servers.member_value(*member);
    }
    if (request.edit == McpEdit::remove && (!entry || document.value_of(*entry) != request.entry))
        return fail(entry_changed);
    if (request.edit == McpEdit::add && entry)
        return fail(duplicate_entry);
    return {};
}

Result<std::string> edited_text(
    const JsonDocument& document, const EditRequest& request, ExpectedMap& expected)
{
    std::string name(request.name);
    const auto& root = document.root();
    auto servers = root.find_member(servers_key);
    if (servers && root.member_value(*servers).kind != JsonNode::Kind::object)
        return fail("MCP yapılandırması geçersiz.");
    expected = servers ? document.value_of(root.member_value(*servers)) : nlohmann::json::object();
    if (request.edit == McpEdit::add) {
        (*expected)[name] = request.entry;
        if (servers)
            return config_edit::append_json_member(
                document, { std::string(servers_key) }, name, nlohmann::ordered_json(request.entry));
        nlohmann::ordered_json map = nlohmann::ordered_json::object();
        map[name] = nlohmann::ordered_json(request.entry);
        return config_edit::append_json_member(document, {}, servers_key, map);
    }
    if (!servers || !root.member_value(*servers).find_member(name))
        return fail(entry_missing);
    expected->erase(name);
    if (request.empty_map == EmptyMap::drop && expected->empty()) {
        expected.reset();
        // The map goes with its last entry in one edit of the root, which
        // leaves the same text as taking out the entry and then the map.
        return config_edit::remove_json_member(document, {}, servers_key);
    }
    return config_edit::remove_json_member(document, { std::string(servers_key) }, name);
}

// The edited text must read back as the agent reads it and hold what the
// edit meant: every other member of the root byte for byte as before, and
// the map as expected. Comparing the other members by their text spares
// building their values, which in a large file are nearly all of it.
bool reads_back(const JsonDocument& before, std::string_view text, const ExpectedMap& expected)
{
    auto after = config_edit::read_agent_json(text, { servers_key });
    if (!after || after->root().kind != JsonNode::Kind::object)
        return false;
    auto old_members = last_members(before.root());
    auto new_members = last_members(after->root());
    old_members.erase(servers_key);
    auto servers = new_members.extract(servers_key);
    if (expected.has_value() != !servers.empty())
        return false;
    if (expected && after->value_of(*servers.mapped()) != *expected)
        return false;
    return std::ranges::equal(old_members, new_members, [&](const auto& old_member, const auto& new_member) {
        return old_member.first == new_member.first
            && before.text_of(*old_member.second) == after->text_of(*new_member.second);
    });
}

} // namespace

Result<std::string> edit_json(const EditRequest& request)
{
    bool blank = is_blank(request.text);
    if (blank && request.edit == McpEdit::remove)
        return fail(entry_changed);
    auto read = blank ? JsonDocument::outline("{}\n", JsonDialect::strict, { servers_key })
                      : config_edit::read_agent_json(request.text, { servers_key });
    if (!read)
        return fail(fmt::format("JSON ayarı okunamadı: {}", read.error()));
    const auto& document = *read;
    QUV_TRY(check_entry(document, request));
    ExpectedMap expected;
    auto text = QUV_TRY(edited_text(document, request, expected));
    if (!reads_back(document, text, expected))
        return fail(edit_check_failed);
    return text;
}

} // namespace quv::core::mcp_detail
