/*
 * Collects slugs of the skills and MCP servers already set up, and tests suggestions against them.
 * installed() reads the project's .mcp.json, then walks two agent lists, the finder's own table
 * and the installer's agents, to gather skill folders and read agent configurations; the gathered
 * folders are scanned last. Names go through name_slug both when stored and when looked up, so
 * case and punctuation do not matter as long as both sides keep using it. A source that is missing
 * or does not parse leaves the sets as they were.
 */
#include "find_skill/project/installed.h"

#include <array>
#include <string_view>
#include <system_error>
#include <vector>

#include <toml++/toml.h>

#include "core/agents/agents.h"
#include "core/config_edit/json_document.h"
#include "core/config_edit/toml_document.h"
#include "core/files/file_status.h"
#include "find_skill/project/bounded_file.h"
#include "find_skill/project/slug.h"
#include "report_skill/state.h"
#include "util/text/utf8.h"

namespace quv::find_skill::project {
namespace {

namespace fs = std::filesystem;

// The agents the finder knows and the skills folder each reads in a project
// and in the home folder.
struct FinderAgent {
    std::string_view id;
    // Relative, because installed() joins it to both the project and the home folder.
    std::string_view skills;
};

// Many agents share .agents/skills, so without a chosen agent the same folder is scanned
// repeatedly; the sets absorb the duplicates.
constexpr std::array<FinderAgent, 15> finder_agents = { {
    { "claude", ".claude/skills" },
    { "codex", ".agents/skills" },
    { "gemini", ".agents/skills" },
    { "cursor", ".agents/skills" },
    { "qwen", ".qwen/skills" },
    { "droid", ".agents/skills" },
    { "cline", ".agents/skills" },
    { "opencode", ".agents/skills" },
    { "antigravity", ".agents/skills" },
    { "goose", ".goose/skills" },
    { "amp", ".agents/skills" },
    { "kimi", ".agents/skills" },
    { "copilot", ".agents/skills" },
    { "kiro", ".kiro/skills" },
    { "augment", ".augment/skills" },
} };

// Without an agent every id is wanted; otherwise the match is exact, case included.
bool wanted(std::string_view id, const std::optional<std::string>& agent)
{
    return !agent || *agent == id;
}

// Takes the keys only and ignores the values. A key such as "___" is stored as an empty slug,
// which contains() skips on lookup.
void add_slugs(const nlohmann::json& object, Installed& installed)
{
    if (!object.is_object())
        return;
    for (const auto& [key, value] : object.items())
        installed.servers.insert(name_slug(key));
}

// A JSON file read leniently, as the agents themselves read it.
std::optional<nlohmann::json> read_json_config(const fs::path& path)
{
    auto text = read_bounded(path, config_bytes);
    if (!text)
        return std::nullopt;
    auto document
        = core::config_edit::JsonDocument::parse(*text, core::config_edit::JsonDialect::with_comments);
    if (!document)
        return std::nullopt;
    return document->value();
}

// Gives null both for a value that is not an object and for an absent key, so callers can look up
// without checking types first. The result points into the object, which must outlive it.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

void add_servers_of(const fs::path& path, Installed& installed)
{
    if (auto config = read_json_config(path))
        if (const auto* servers = member(*config, "mcpServers"))
            add_slugs(*servers, installed);
}

void add_opencode_servers(const fs::path& path, Installed& installed)
{
    auto config = read_json_config(path);
    if (!config)
        return;
    const auto* mcp = member(*config, "mcp");
    if (!mcp)
        return;
    const auto* servers = member(*mcp, "servers");
    // Two layouts are read: {"mcp": {"servers": {"a": {}}}} and {"mcp": {"a": {}}} both add "a".
    // The inner keys win only when "servers" is an object.
    add_slugs(servers && servers->is_object() ? *servers : *mcp, installed);
}

void add_codex_servers(const fs::path& path, Installed& installed)
{
    auto text = read_bounded(path, config_bytes);
    if (!text)
        return;
    auto document = core::config_edit::parse_toml(*text);
    if (!document)
        return;
    // as_table() is null when the key is absent or holds another kind of value, so neither case
    // adds anything.
    if (const auto* servers = (*document)["mcp_servers"].as_table())
        for (const auto& [key, value] : *servers)
            installed.servers.insert(name_slug(key.str()));
}

void add_agent_servers(const core::Agent& agent, const fs::path& project, Installed& installed)
{
    if (agent.id == "opencode") {
        // The files are merged rather than ranked: a server named in just one of them counts as
        // installed.
        for (const auto& path : { agent.config, project / "opencode.json", project / "opencode.jsonc" })
            add_opencode_servers(path, installed);
    } else if (agent.id == "codex") {
        for (const auto& path : { agent.config, project / ".codex" / "config.toml" })
            add_codex_servers(path, installed);
    } else {
        // The agent's own configuration is read first, whichever agent it is; the two agents below
        // also have a project file in the same "mcpServers" layout.
        add_servers_of(agent.config, installed);
        if (agent.id == "cursor")
            add_servers_of(project / ".cursor" / "mcp.json", installed);
        if (agent.id == "gemini")
            add_servers_of(project / ".gemini" / "settings.json", installed);
    }
}

// The top level only: every entry holding a SKILL.md file, links followed.
void add_skills_in(const fs::path& folder, Installed& installed)
{
    // With an error code, a folder that does not exist ends the scan here instead of throwing,
    // which matters because many of the gathered folders are only possible locations.
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return;
    for (const auto& entry : entries) {
        auto name = entry.path().filename().native();
        // The UTF-8 check comes first because name_slug decodes the name. The skill is known by
        // its folder's name, not by anything inside SKILL.md.
        if (!util::text::is_valid_utf8(name) || !core::regular_file_at(entry.path() / "SKILL.md"))
            continue;
        installed.skills.insert(name_slug(name));
    }
}

} // namespace

bool Installed::contains(const Suggestion& suggestion) const
{
    const auto& names = suggestion.type == "mcp" ? servers : skills;
    std::vector<std::optional<std::string>> candidates
        = { suggestion.slug, suggestion.id, suggestion.title, suggestion.repo };
    // For "owner/My_Tool" this adds "My_Tool", compared as "my-tool". Without a slash, rfind gives
    // npos, and npos + 1 wraps to 0, so the whole text is kept.
    if (suggestion.repo)
        candidates.push_back(suggestion.repo->substr(suggestion.repo->rfind('/') + 1));
    for (const auto& candidate : candidates) {
        if (!candidate)
            continue;
        auto slug = name_slug(*candidate);
        // An empty slug must not count as a match, since a name made only of punctuation may have
        // put one in the set.
        if (!slug.empty() && names.contains(slug))
            return true;
    }
    return false;
}

Installed installed(
    const core::Machine& machine, const fs::path& project, const std::optional<std::string>& agent)
{
    Installed found;
    const fs::path& home = machine.home();
    // This folder and .mcp.json belong to the project rather than to one agent, so they are read
    // even when a single agent is asked for.
    std::vector<fs::path> skill_folders { project / ".agents" / "skills" };
    if (auto config = read_json_config(project / ".mcp.json"))
        if (const auto* servers = member(*config, "mcpServers"))
            add_slugs(*servers, found);

    for (const auto& finder_agent : finder_agents) {
        if (!wanted(finder_agent.id, agent))
            continue;
        skill_folders.push_back(project / finder_agent.skills);
        skill_folders.push_back(home / finder_agent.skills);
    }
    // The installer's list is walked separately from the finder's table, so an id present in only
    // one of them still contributes what that list knows.
    for (const auto& install_agent : core::agents(machine)) {
        if (!wanted(install_agent.id, agent))
            continue;
        for (auto& folder : report_skill::folders(install_agent, machine))
            skill_folders.push_back(std::move(folder));
        add_agent_servers(install_agent, project, found);
    }
    for (const auto& folder : skill_folders)
        add_skills_in(folder, found);
    return found;
}

} // namespace quv::find_skill::project
