#include <set>
#include <string>

#include "core/agents/agents.h"
#include "core/files/file_status.h"
#include "core/files/working_folders.h"
#include "core/locate/command_path.h"

namespace quv::core {

namespace {

// Adds the names of the direct entries that hold a SKILL.md file; links are
// followed, so a linked skill folder counts. This application's working
// folders never count. An unreadable folder adds none.
void collect_skills(const std::filesystem::path& folder, std::set<std::string>& names)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    if (error)
        return;
    for (auto it = listing; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return;
        auto name = it->path().filename().string();
        if (!is_working_folder_name(name) && regular_file_at(it->path() / "SKILL.md"))
            names.insert(std::move(name));
    }
}

} // namespace

void detect(const Machine& machine, Agent& agent)
{
    agent.binary
        = locate::command_path(machine.home(), agent.command, machine.environment(), machine.login_path());
    if (agent.binary) {
        agent.detected = true;
        agent.evidence = "Komut bulundu";
    } else if (folder_at(agent.root)
        || (agent.id == "antigravity" && folder_at(machine.home() / ".gemini/antigravity"))) {
        agent.detected = true;
        agent.evidence = "Yapılandırma bulundu";
    } else {
        agent.detected = false;
        agent.evidence = "Bulunamadı";
    }

    std::set<std::string> names;
    collect_skills(agent.skills, names);
    if (agent.id == "codex")
        collect_skills(agent.root / "skills", names);
    agent.skill_count = names.size();
}

} // namespace quv::core
