/*
 * Builds the table of agents for one machine, runs detection over it and looks records up by id.
 * Folders start from the home folder, and an absolute path in an environment variable moves some
 * of them. The records are built anew on each call, so a Machine with a changed variable yields
 * changed paths without any cache to clear. detect_agents then fills in, record by record, what
 * the plain table leaves unset.
 */
#include "core/agents/agents.h"

#include <sys/stat.h>

namespace quv::core {

namespace {

// Whether the folder has an entry of that name at all; a dangling link counts.
bool has_entry(const std::filesystem::path& path)
{
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0;
}

Agent agent(std::string_view id, std::string_view name, std::string_view command, std::filesystem::path root,
    std::filesystem::path skills, std::filesystem::path config, std::string_view format)
{
    Agent record;
    record.id = id;
    record.name = name;
    record.command = command;
    record.root = std::move(root);
    record.skills = std::move(skills);
    record.config = std::move(config);
    record.format = format;
    return record;
}

} // namespace

std::vector<Agent> agents(const Machine& machine)
{
    const auto& home = machine.home();
    const auto& environment = machine.environment();

    auto variable_or = [&](std::string_view name, const std::filesystem::path& fallback) {
        return environment.absolute_folder(name).value_or(fallback);
    };
    auto codex_root = variable_or("CODEX_HOME", home / ".codex");
    // PI_CODING_AGENT_DIR wins and is the root as it stands, while PI_CONFIG_DIR gets "agent"
    // added: /a gives /a, /p gives /p/agent, and with neither set the root is .omp/agent in the
    // home.
    auto omp_root = variable_or("PI_CODING_AGENT_DIR", variable_or("PI_CONFIG_DIR", home / ".omp") / "agent");
    auto opencode_root = variable_or("XDG_CONFIG_HOME", home / ".config") / "opencode";
    // The name alone decides, whatever the entry is. With neither file present the ".json" path is
    // chosen, so the record has a config path even before the file exists.
    auto opencode_config = has_entry(opencode_root / "opencode.jsonc") ? opencode_root / "opencode.jsonc"
                                                                       : opencode_root / "opencode.json";
    auto claude_root = home / ".claude";
    auto cursor_root = home / ".cursor";
    auto antigravity_root = home / ".gemini/config";
    auto gemini_root = home / ".gemini";

    std::vector<Agent> table;
    // Codex's skills path hangs off the home, not codex_root, so CODEX_HOME does not move it;
    // detect counts codex_root/skills as well.
    table.push_back(agent(
        "codex", "Codex", "codex", codex_root, home / ".agents/skills", codex_root / "config.toml", "toml"));
    table.push_back(agent("claude", "Claude Code", "claude", claude_root, claude_root / "skills",
        home / ".claude.json", "json"));
    table.push_back(
        agent("omp", "Oh My Pi", "omp", omp_root, omp_root / "skills", omp_root / "mcp.json", "json"));
    table.push_back(agent("cursor", "Cursor", "cursor", cursor_root, cursor_root / "skills",
        home / ".cursor/mcp.json", "cursor"));
    table.push_back(agent("opencode", "OpenCode", "opencode", opencode_root, opencode_root / "skills",
        opencode_config, "opencode"));
    table.push_back(agent("antigravity", "Antigravity", "agy", antigravity_root, antigravity_root / "skills",
        antigravity_root / "mcp_config.json", "antigravity"));
    table.push_back(agent("gemini", "Gemini CLI", "gemini", gemini_root, gemini_root / "skills",
        home / ".gemini/settings.json", "json"));
    return table;
}

std::vector<Agent> detect_agents(const Machine& machine)
{
    auto table = agents(machine);
    for (auto& record : table)
        detect(machine, record);
    return table;
}

// The result points into the caller's storage, so it must not outlive that storage or a
// reallocation of it.
const Agent* find_agent(std::span<const Agent> agents, std::string_view id)
{
    for (const auto& record : agents) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

} // namespace quv::core
