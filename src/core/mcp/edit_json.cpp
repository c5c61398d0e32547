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
    if (request.edit == McpEdit::remove
        && (!entry || (request.check == EntryCheck::same && document.value_of(*entry) != request.entry)))
        return fail(entry_changed);
    if (request.edit == McpEdit::add && entry)
        return fail(duplicate_mcp_entry);
    return {};
}

// The member an addition appends to an object, as the new text must hold it.
struct Appended {
    const JsonNode* object { nullptr };
    std::string key;
    nlohmann::json value;
};

// What the edit must leave: for an addition the member appended, for a
// removal the map after it (none when the map goes).
struct Expected {
    Appended appended;
    ExpectedMap map;
};

Result<config_edit::SplicedText> edited_text(
    const JsonDocument& document, const EditRequest& request, Expected& expected)
{
    std::string name(request.name);
    const auto& root = document.root();
    auto servers = root.find_member(servers_key);
    if (servers && root.member_value(*servers).kind != JsonNode::Kind::object)
        return fail("MCP yapılandırması geçersiz.");
    if (request.edit == McpEdit::add) {
        if (servers) {
            expected.appended = { &root.member_value(*servers), name, request.entry };
            return config_edit::append_json_member(
                document, { std::string(servers_key) }, name, nlohmann::ordered_json(request.entry));
        }
        nlohmann::ordered_json map = nlohmann::ordered_json::object();
        map[name] = nlohmann::ordered_json(request.entry);
        expected.appended = { &root, servers_key, nlohmann::json { { name, request.entry } } };
        return config_edit::append_json_member(document, {}, servers_key, map);
    }
    if (!servers || !root.member_value(*servers).find_member(name))
        return fail(entry_missing);
    expected.map = document.value_of(root.member_value(*servers));
    expected.map->erase(name);
    if (request.empty_map == EmptyMap::drop && expected.map->empty()) {
        expected.map.reset();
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

// An addition's check, without reading the new text whole: the text up to
// the end of the object's last member and from its closing brace on is the
// old text's own, which read well; so the new text reads as the agent reads
// it, holding the old content and the appended member, exactly when the
// object's new tail does: after a value (`null`, which no following byte
// can extend into another value) it must read as the appended member alone
// up to the closing brace.
bool appends_cleanly(const config_edit::SplicedText& text, const Appended& appended)
{
    const auto& object = *appended.object;
    bool empty = object.members.empty();
    auto tail_begin = empty ? object.begin + 1 : object.members.back().value.front().end;
    auto close = object.end - 1;
    std::size_t grown = 0;
    for (const auto& splice : text.splices()) {
        if (splice.begin < tail_begin || splice.end > close)
            return false;
        grown += splice.text.size() - (splice.end - splice.begin);
    }
    std::string tail = empty ? "{" : "{\"\":null";
    std::size_t at = 0;
    for (auto piece : text.pieces()) {
        auto from = std::max(at, tail_begin);
        auto to = std::min(at + piece.size(), close + grown + 1);
        if (from < to)
            tail.append(piece.substr(from - at, to - from));
        at += piece.size();
    }
    if (!tail.ends_with('}'))
        return false;
    auto read = JsonDocument::parse(tail, JsonDialect::strict);
    if (!read || read->root().kind != JsonNode::Kind::object)
        return false;
    const auto& members = read->root().members;
    auto added = empty ? 0 : 1;
    return members.size() == added + 1U && members[added].key == appended.key
        && read->value_of(read->root().member_value(added)) == appended.value;
}

} // namespace

Result<McpConfigEdit> edit_json(const EditRequest& request)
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
    bool had_map = document.root().find_member(servers_key).has_value();
    Expected expected;
    auto text = QUV_TRY(edited_text(document, request, expected));
    bool checked = request.edit == McpEdit::add ? appends_cleanly(text, expected.appended)
                                                : reads_back(document, text.str(), expected.map);
    if (!checked)
        return fail(edit_check_failed);
    return McpConfigEdit { std::move(text), had_map };
}

} // namespace quv::core::mcp_detail
