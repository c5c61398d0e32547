#pragma once

// Where the report skill can live for each agent and whether a copy there is
// the one the application would write now. Only reads; the agent health view
// calls `agent_state` without the report store's lock.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agents/agent.h"
#include "core/agents/machine.h"

namespace quv::report_skill {

enum class SkillState {
    missing, // no `quv-report` entry in the folder
    current, // SKILL.md is the text rendered now for this home
    outdated, // an older copy of ours: it holds the marker
    foreign, // someone else's, or a SKILL.md that cannot be read as text
};

[[nodiscard]] std::string_view state_text(SkillState state);

// The text of SKILL.md for this home: the inbox folder in place of every
// placeholder, with "/" for backslashes and line feeds only.
[[nodiscard]] std::string render(const std::filesystem::path& home);

// The skills folders that the agent reads, its own first, without repeats.
[[nodiscard]] std::vector<std::filesystem::path> folders(
    const core::Agent& agent, const core::Machine& machine);

[[nodiscard]] SkillState folder_state(const std::filesystem::path& skills_folder, std::string_view rendered);

struct Located {
    SkillState state { SkillState::missing };
    // The `quv-report` folder where the state was found; none when missing.
    std::optional<std::filesystem::path> path;
};

// The first foreign folder decides; else the first current one, else the
// first outdated one.
[[nodiscard]] Located locate(
    const core::Agent& agent, const core::Machine& machine, std::string_view rendered);

// `locate` with the text rendered for the machine's home, as text.
[[nodiscard]] std::string agent_state(const core::Agent& agent, const core::Machine& machine);

} // namespace quv::report_skill
