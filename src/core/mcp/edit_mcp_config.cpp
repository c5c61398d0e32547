#include "core/mcp/edit_mcp_config.h"

#include "core/mcp/edit_formats.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace mcp_detail {

bool is_blank(std::string_view text)
{
    return util::text::trim(text).empty();
}

} // namespace mcp_detail

namespace {

Result<std::string> edit_text(const mcp_detail::EditRequest& request, const Agent& agent)
{
    if (agent.format == "toml")
        return mcp_detail::edit_toml(request);
    if (agent.format == "opencode")
        return mcp_detail::edit_opencode(request);
    return QUV_TRY(mcp_detail::edit_json(request)).text.str();
}

// The entry of that name goes, whatever it holds, and the new one is added
// to the text without it.
Result<std::string> take_over(
    std::string_view text, const Agent& agent, std::string_view name, const nlohmann::json& entry)
{
    using mcp_detail::EntryCheck;
    auto added = edit_text({ text, name, entry, McpEdit::add, EmptyMap::keep, EntryCheck::same }, agent);
    if (added || added.error() != duplicate_mcp_entry)
        return added;
    auto without
        = QUV_TRY(edit_text({ text, name, entry, McpEdit::remove, EmptyMap::keep, EntryCheck::any }, agent));
    return edit_text({ without, name, entry, McpEdit::add, EmptyMap::keep, EntryCheck::same }, agent);
}

} // namespace

Result<std::string> edit_mcp_config(std::string_view text, const Agent& agent, std::string_view name,
    const nlohmann::json& entry, McpEdit edit, EmptyMap empty_map)
{
    if (edit == McpEdit::take_over)
        return take_over(text, agent, name, entry);
    return edit_text({ text, name, entry, edit, empty_map, mcp_detail::EntryCheck::same }, agent);
}

Result<McpConfigEdit> splice_mcp_config(std::string_view text, const Agent& agent, std::string_view name,
    const nlohmann::json& entry, McpEdit edit, EmptyMap empty_map)
{
    if (agent.format == "toml" || agent.format == "opencode" || edit == McpEdit::take_over) {
        // Their readers pass bytes in comments unread; a take-over, which
        // edits twice, is checked here once.
        QUV_TRY(util::text::validate_utf8(text));
        auto edited = QUV_TRY(edit_mcp_config(text, agent, name, entry, edit, empty_map));
        return McpConfigEdit { config_edit::SplicedText(std::move(edited)), has_mcp_map(agent, text) };
    }
    // The strict reader refuses bytes that are not UTF-8 wherever they stand,
    // and its one reading tells whether the map was there.
    return mcp_detail::edit_json({ text, name, entry, edit, empty_map, mcp_detail::EntryCheck::same });
}

} // namespace quv::core
