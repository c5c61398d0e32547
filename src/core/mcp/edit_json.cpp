/*
 * Plans one addition or removal in a JSON file that keeps its servers in a root map, and hands
 * back the old text with splices. `edit_json` reads the document, `check_entry` refuses edits that
 * do not fit it, and `edited_text` makes the splices while recording in `EditCheck` where they
 * fall and what they should leave. That record is then held against the resulting text, so the
 * splice and its record must describe the same edit.
 */
#include <optional>

#include <fmt/format.h>

#include "core/config_edit/agent_json.h"
#include "core/config_edit/json_document.h"
#include "core/config_edit/json_edit.h"
#include "core/config_edit/member_stretch.h"
#include "core/mcp/edit_formats.h"

namespace quv::core::mcp_detail {

namespace {

using config_edit::JsonDialect;
using config_edit::JsonDocument;
using config_edit::JsonNode;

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
    // A missing entry and a differing one get the same refusal. `EntryCheck::any` waives the
    // comparison but still needs an entry of that name.
    if (request.edit == McpEdit::remove
        && (!entry || (request.check == EntryCheck::same && document.value_of(*entry) != request.entry)))
        return fail(entry_changed);
    if (request.edit == McpEdit::add && entry)
        return fail(duplicate_mcp_entry);
    return {};
}

// Where an edit splices and what it leaves there (member_stretch.h).
struct EditCheck {
    config_edit::MemberStretch stretch;
    // Empty for a removal, which leaves no new member behind.
    std::optional<config_edit::MemberValue> appended;
};

Result<config_edit::MemberStretch> stretch_of_removal(const JsonNode& object, std::string_view key)
{
    auto stretch = config_edit::removal_stretch(object, key);
    if (!stretch)
        return fail(edit_check_failed);
    return *stretch;
}

Result<config_edit::SplicedText> edited_text(
    const JsonDocument& document, const EditRequest& request, EditCheck& check)
{
    std::string name(request.name);
    const auto& root = document.root();
    auto servers = root.find_member(servers_key);
    if (servers && root.member_value(*servers).kind != JsonNode::Kind::object)
        return fail("MCP yapılandırması geçersiz.");
    if (request.edit == McpEdit::add) {
        if (servers) {
            check = { config_edit::append_stretch(root.member_value(*servers)),
                config_edit::MemberValue { name, request.entry } };
            return config_edit::append_json_member(
                document, { std::string(servers_key) }, name, nlohmann::ordered_json(request.entry));
        }
        // Without a map, the map and its entry go in as one root member: adding `a` to `{}` gives
        // `{"mcpServers": {"a": ...}}`.
        nlohmann::ordered_json map = nlohmann::ordered_json::object();
        map[name] = nlohmann::ordered_json(request.entry);
        check = { config_edit::append_stretch(root),
            config_edit::MemberValue { servers_key, nlohmann::json { { name, request.entry } } } };
        return config_edit::append_json_member(document, {}, servers_key, map);
    }
    if (!servers || !root.member_value(*servers).find_member(name))
        return fail(entry_missing);
    const auto& map = root.member_value(*servers);
    // The lookup above showed that the map holds this name, so a size of 1 means nothing else is
    // in it. With two entries, or with `EmptyMap::keep`, just the entry goes and the map stays,
    // even if empty.
    if (request.empty_map == EmptyMap::drop && map.members.size() == 1) {
        // The map goes with its last entry in one edit of the root, which
        // leaves the same text as taking out the entry and then the map.
        check = { QUV_TRY(stretch_of_removal(root, servers_key)), std::nullopt };
        return config_edit::remove_json_member(document, {}, servers_key);
    }
    check = { QUV_TRY(stretch_of_removal(map, name)), std::nullopt };
    return config_edit::remove_json_member(document, { std::string(servers_key) }, name);
}

PlannedJsonEdit& planned_json_edit()
{
    // One static object shared by the setter and `edit_json`; while it is empty it tests false and
    // the planned text goes on unchanged.
    static PlannedJsonEdit seam;
    return seam;
}

} // namespace

void set_planned_json_edit(PlannedJsonEdit seam)
{
    planned_json_edit() = std::move(seam);
}

Result<McpConfigEdit> edit_json(const EditRequest& request)
{
    // A blank file counts as an empty object for an addition; it holds nothing to remove, so a
    // removal gets the refusal that `check_entry` gives for a missing entry.
    bool blank = is_blank(request.text);
    if (blank && request.edit == McpEdit::remove)
        return fail(entry_changed);
    auto read = blank ? JsonDocument::outline("{}\n", JsonDialect::strict, { servers_key })
                      : config_edit::read_agent_json(request.text, { servers_key });
    if (!read)
        return fail(fmt::format("JSON ayarı okunamadı: {}", read.error()));
    const auto& document = *read;
    QUV_TRY(check_entry(document, request));
    // Taken from the document before the edit, so an addition that creates the map still reports
    // false.
    bool had_map = document.root().find_member(servers_key).has_value();
    EditCheck check;
    auto text = QUV_TRY(edited_text(document, request, check));
    if (planned_json_edit())
        text = planned_json_edit()(text);
    // The edited text must read as the agent reads it and hold what the
    // edit meant, every other byte as it was; the stretch the edit spliced
    // tells, without reading the whole text again.
    if (!config_edit::stretch_reads_as(text, check.stretch, check.appended))
        return fail(edit_check_failed);
    return McpConfigEdit { std::move(text), had_map };
}

} // namespace quv::core::mcp_detail
