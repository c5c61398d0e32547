#pragma once

// The editor of each configuration format behind edit_mcp_config.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/mcp/edit_mcp_config.h"
#include "util/result/result.h"

namespace quv::core::mcp_detail {

inline constexpr const char* entry_missing = "MCP ayarı bulunamadı.";
inline constexpr const char* entry_changed = "MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.";

// The MCP map at the root of the JSON agents' files.
inline constexpr const char* servers_key = "mcpServers";

// Whether a removal takes out only the entry as it was installed, or the
// entry of that name whatever it holds (for `McpEdit::take_over`).
enum class EntryCheck { same, any };

// An addition or a removal; an editor never sees `McpEdit::take_over`.
struct EditRequest {
    std::string_view text;
    std::string_view name;
    const nlohmann::json& entry;
    McpEdit edit;
    EmptyMap empty_map;
    EntryCheck check;
};

[[nodiscard]] Result<McpConfigEdit> edit_json(const EditRequest& request);
// Test seam: answers, in place of the text an edit of a JSON agent's file
// planned, the text that its check then reads, as a fault in the planning
// would leave it. Unset in the application.
using PlannedJsonEdit = std::function<config_edit::SplicedText(const config_edit::SplicedText& planned)>;
void set_planned_json_edit(PlannedJsonEdit seam);
[[nodiscard]] Result<std::string> edit_opencode(const EditRequest& request);
[[nodiscard]] Result<std::string> edit_toml(const EditRequest& request);

[[nodiscard]] bool is_blank(std::string_view text);

} // namespace quv::core::mcp_detail
