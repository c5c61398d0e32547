#pragma once

// Adds or removes one named MCP server entry in the text of an agent's
// configuration file (JSON, JSON with comments or TOML, by the agent's
// format) and returns the new full text. Only the entry's own bytes change:
// comments, blank lines, key order, indentation, line endings and every
// other entry stay as they were. The result is read back before it is
// returned; if it does not hold exactly the expected content the edit is
// refused, so a caller never writes a text it cannot trust.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/agents/agent.h"
#include "core/config_edit/spliced_text.h"
#include "util/result/result.h"

namespace quv::core {

// `take_over` adds the entry in place of one of that name, whatever that one
// holds: an entry under a name that only this program gives (`quv-<hash>`)
// which no install record holds.
enum class McpEdit { add, remove, take_over };

// Whether removing the last entry also removes the then empty map (for a map
// that the install created).
enum class EmptyMap { keep, drop };

// The refusal of an addition whose name is taken.
inline constexpr const char* duplicate_mcp_entry = "Aynı isimde MCP zaten var.";

// The text shown when an edited text does not read back as expected.
inline constexpr const char* edit_check_failed
    = "Yapılandırma dosyası güvenle düzenlenemedi; dosyaya dokunulmadı.";

[[nodiscard]] Result<std::string> edit_mcp_config(std::string_view text, const Agent& agent,
    std::string_view name, const nlohmann::json& entry, McpEdit edit, EmptyMap empty_map);

// An edit as a change of the agent's file makes it: the new text as the old
// one's bytes and a few splices (it refers to the old text, however large),
// and whether the old text held the agent's MCP map, as `has_mcp_map` tells.
struct McpConfigEdit {
    config_edit::SplicedText text;
    bool had_map { false };
};

// Makes the edit of `edit_mcp_config` on a text that must be UTF-8: other
// bytes are refused with the decoder's description of the first fault.
[[nodiscard]] Result<McpConfigEdit> splice_mcp_config(std::string_view text, const Agent& agent,
    std::string_view name, const nlohmann::json& entry, McpEdit edit, EmptyMap empty_map);

// Whether the text already holds the agent's MCP map. A text that cannot be
// read counts as holding it, so that an install never claims a map it did
// not create.
[[nodiscard]] bool has_mcp_map(const Agent& agent, std::string_view text);

} // namespace quv::core
