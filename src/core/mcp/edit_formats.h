#pragma once

// The editor of each configuration format behind edit_mcp_config.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/mcp/edit_mcp_config.h"
#include "util/result/result.h"

namespace quv::core::mcp_detail {

inline constexpr const char* duplicate_entry = "Aynı isimde MCP zaten var.";
inline constexpr const char* entry_missing = "MCP ayarı bulunamadı.";
inline constexpr const char* entry_changed = "MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.";

// The MCP map at the root of the JSON agents' files.
inline constexpr const char* servers_key = "mcpServers";

struct EditRequest {
    std::string_view text;
    std::string_view name;
    const nlohmann::json& entry;
    McpEdit edit;
    EmptyMap empty_map;
};

[[nodiscard]] Result<McpConfigEdit> edit_json(const EditRequest& request);
[[nodiscard]] Result<std::string> edit_opencode(const EditRequest& request);
[[nodiscard]] Result<std::string> edit_toml(const EditRequest& request);

[[nodiscard]] bool is_blank(std::string_view text);

} // namespace quv::core::mcp_detail
