#pragma once

// Agent names arrive in many spellings (task reports, install records, the
// measurement inventory); this reduces one to a known agent id. The known ids
// are wider than the seven install targets and call Oh My Pi "pi".

#include <array>
#include <optional>
#include <string_view>

namespace quv::core {

inline constexpr std::array<std::string_view, 43> known_agent_ids = { "claude", "codex", "opencode", "grok",
    "openclaw", "antigravity", "kimi", "qwen", "gemini", "pi", "aider", "goose", "amp", "droid", "vibe",
    "crush", "hermes", "codebuff", "plandex", "rovo", "qoder", "trae", "minimax", "mimo", "cursor", "copilot",
    "kiro", "cline", "kilo", "junie", "augment", "zed", "codebuddy", "blackbox", "codegpt", "devin",
    "openhands", "swe-agent", "mini-swe-agent", "jules", "replit", "open-swe", "gitlab-duo" };

// One of `known_agent_ids`, or none when the name is no known agent.
[[nodiscard]] std::optional<std::string_view> agent_id(std::string_view name);

} // namespace quv::core
