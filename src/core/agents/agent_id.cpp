/*
 * Normalises a name, replaces a known alias by its id and accepts the result only if it is in
 * `known_agent_ids`. For example, " Claude_Code " becomes "claude-code" and then "claude".
 */
#include "core/agents/agent_id.h"

#include <string>
#include <utility>

#include "util/text/unicode.h"

namespace quv::core {

namespace {

// The left side must be lower case with hyphens, since it is compared after normalising; the right
// side must be a known id, or the lookup fails.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> aliases = { {
    { "omp", "pi" },
    { "ohmypi", "pi" },
    { "oh-my-pi", "pi" },
    { "pi-coding-agent", "pi" },
    { "agy", "antigravity" },
    { "google-antigravity", "antigravity" },
    { "codex-cli", "codex" },
    { "openai-codex", "codex" },
    { "geminicli", "gemini" },
    { "gemini-cli", "gemini" },
    { "open-code", "opencode" },
    { "opencode-ai", "opencode" },
    { "claudecode", "claude" },
    { "claude-cli", "claude" },
    { "claude-code", "claude" },
    { "cursor-cli", "cursor" },
    { "cursor-agent", "cursor" },
} };

} // namespace

std::optional<std::string_view> agent_id(std::string_view name)
{
    auto normal = util::text::to_ascii_lower(util::text::trim(name));
    for (auto& c : normal) {
        if (c == ' ' || c == '_')
            c = '-';
    }
    std::string_view candidate = normal;
    for (auto [alias, id] : aliases) {
        if (candidate == alias) {
            candidate = id;
            break;
        }
    }
    for (auto id : known_agent_ids) {
        // Returns the table's view, not `candidate`, which may point into the local `normal`.
        if (candidate == id)
            return id;
    }
    return std::nullopt;
}

} // namespace quv::core
